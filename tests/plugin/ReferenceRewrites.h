#pragma once
// The stand-in's answer to a query as servers write ids and references: with many ids after its
// data, and with multi-references as Axis writes them.

#include <string>
#include <vector>

#include <fmt/format.h>

// The answer with a list of `ids` empty strings, each with an id, and `arrays` small arrays after
// the items of its data (where the query reads nothing).
inline std::string WithIdsAfterTheData(const std::string& xml, int ids, int arrays)
{
    std::string items = "<item xsi:type=\"norlas:array\">";
    for (int id = 0; id < ids; ++id)
        items += fmt::format("<item SOAP-ENC:id=\"s{}\" xsi:type=\"xsd:string\"/>", id);
    items += "</item>";
    for (int array = 0; array < arrays; ++array)
        items += "<item xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">1</item></item>";
    std::string rewritten = xml;
    rewritten.insert(rewritten.find("</mData>"), items);
    return rewritten;
}

// The answer in SOAP 1.1 as Axis writes multi-references: the data and every array a value of its
// own after the reply (a multiRef with an id), referred to where it was (href="#idN").
inline std::string AsAxisWritesMultiReferences(const std::string& xml)
{
    std::string answer = xml;
    const auto replace = [&answer](const std::string& from, const std::string& to)
    {
        for (size_t at = answer.find(from); at != std::string::npos; at = answer.find(from, at + to.size()))
            answer.replace(at, from.size(), to);
    };
    replace("http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/");
    replace("http://www.w3.org/2003/05/soap-encoding", "http://schemas.xmlsoap.org/soap/encoding/");
    const size_t bodyOpen = answer.find('>', answer.find("<SOAP-ENV:Body")) + 1;
    const size_t bodyClose = answer.find("</SOAP-ENV:Body>");
    struct Open
    {
        std::string name;
        std::string startTag;
        bool value = false; // an array or the data: a multiRef of its own
        std::string content;
    };
    std::vector<Open> open(1);
    std::string values;
    int next = 0;
    for (size_t at = bodyOpen; at < bodyClose;)
    {
        const size_t lt = answer.find('<', at);
        if (lt >= bodyClose)
        {
            open.back().content.append(answer, at, bodyClose - at);
            break;
        }
        open.back().content.append(answer, at, lt - at);
        const size_t gt = answer.find('>', lt);
        const std::string tag = answer.substr(lt, gt - lt + 1);
        at = gt + 1;
        if (tag[1] == '/')
        {
            Open done = std::move(open.back());
            open.pop_back();
            if (!done.value)
            {
                open.back().content += done.startTag + done.content + tag;
                continue;
            }
            const int id = ++next;
            values += fmt::format(
                "<multiRef id=\"id{}\" SOAP-ENC:root=\"0\"{}>{}</multiRef>", id,
                done.startTag.substr(1 + done.name.size(), done.startTag.size() - 2 - done.name.size()),
                done.content);
            open.back().content += fmt::format("<{} href=\"#id{}\"/>", done.name, id);
            continue;
        }
        if (tag[tag.size() - 2] == '/')
        {
            open.back().content += tag;
            continue;
        }
        const std::string name = tag.substr(1, tag.find_first_of(" >") - 1);
        const bool value = tag.find("xsi:type=\"norlas:array\"") != std::string::npos ||
                           tag.find("xsi:type=\"norlas:CResponseData\"") != std::string::npos;
        open.push_back({name, tag, value, {}});
    }
    return answer.substr(0, bodyOpen) + open.front().content + values + answer.substr(bodyClose);
}
