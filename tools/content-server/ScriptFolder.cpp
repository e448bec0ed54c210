/*
 * Walks a folder and hands a server one scripted answer or fault for each script file in it. The
 * file's stem gives the command type and its extension chooses the reader; files with other
 * extensions are passed over. Each script is set as soon as its file is read, so a file that
 * throws ends the walk with the scripts before it in place.
 */
#include "tools/content-server/ScriptFolder.h"

#include "tools/content-server/ContentServer.h"
#include "tools/content-server/SoapDocument.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace
{
int32_t CommandType(const std::filesystem::path& file)
{
    const std::string stem = file.stem().string();
    int32_t type = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), type);
    // from_chars stops at the first character that is no digit, so the end must be tested too:
    // "154" gives 154, while "154b" is refused.
    if (error != std::errc() || end != stem.data() + stem.size())
        throw std::runtime_error("Script files are named <command type>.xml or .fault: " + file.string());
    return type;
}

InfoList Pairs(const norlas__array* array)
{
    InfoList pairs;
    const WireItem items = ReadWireItem(array);
    // Numbers and texts alternate in the list. A last number without its text is left out: 5, "a",
    // 6 gives the one pair 5 and "a".
    for (size_t i = 0; i + 1 < items.items.size(); i += 2)
        pairs.emplace_back(items.items[i].integer, items.items[i + 1].text);
    return pairs;
}

ScriptedReply ReadReply(const std::filesystem::path& file)
{
    return ReadSoapDocument(file, soap_new_norlas__CResponseData,
                            [](norlas__CResponseData& data)
                            {
                                // All parts are read into the reply here, because the parsed
                                // object is freed once this function returns.
                                ScriptedReply reply;
                                reply.data = ReadWireItem(data.mData);
                                reply.updateGroup = ReadWireItem(data.mUpdateGroup);
                                const WireItem error = ReadWireItem(data.mError);
                                // With fewer than two items the reply keeps the error it was made
                                // with.
                                if (error.items.size() >= 2)
                                    reply.error = {error.items[0].integer, error.items[1].text};
                                reply.warnings = Pairs(data.mWarnings);
                                reply.information = Pairs(data.mInfo);
                                return reply;
                            });
}

ScriptedFault ReadFault(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("Cannot read " + file.string());
    ScriptedFault fault;
    std::string line;
    while (std::getline(in, line))
    {
        // The first equals sign splits the line, so a value may hold more of them: "reason=a=b"
        // gives "a=b". Spaces are not trimmed and would become part of the key or value.
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "kind")
            fault.kind = value == "close" ? ScriptedFault::Kind::CloseConnection
                         : value == "cut" ? ScriptedFault::Kind::CutAttachments
                                          : ScriptedFault::Kind::SoapFault;
        else if (key == "receiver")
            fault.receiver = value != "false";
        else if (key == "subcode")
            fault.subcode = value;
        else if (key == "reason")
            fault.reason = value;
        else if (key == "detail")
            fault.detail = value;
        else if (key == "cutAfterBytes")
            fault.cutAfterBytes = std::stoull(value);
    }
    return fault;
}
} // namespace

void LoadScriptFolder(ContentServer& server, const std::filesystem::path& folder)
{
    // A folder that does not exist means no scripts, not an error.
    if (!std::filesystem::is_directory(folder))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const auto& path = entry.path();
        if (path.extension() == ".xml")
        {
            ScriptedReply reply = ReadReply(path);
            // The files are attached while the reply is still here; the call below moves it into
            // the server.
            server.Store().AttachFiles(reply.data);
            server.Store().AttachFiles(reply.updateGroup);
            server.ScriptReply(CommandType(path), std::move(reply));
        }
        else if (path.extension() == ".fault")
            server.ScriptFault(CommandType(path), ReadFault(path));
    }
}
