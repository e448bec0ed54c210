// tarvo_host_file_fuzz [ROUNDS [SEED]]: opens mutated host files (bytes flipped, runs overwritten,
// pages zeroed or copied, the file cut or grown) and reads everything in them. Every one must be
// read or refused with an error naming the file; under AddressSanitizer, any memory fault ends the
// run. Exits 1 on a refusal that does not name the file.
#include "host/files/DocumentFile.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/HostError.h"
#include "host/model/Database.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace host;

namespace
{
// The whole-page edits below work on blocks of this size, counted from the start of the file.
constexpr std::size_t kPage = 65536;

// The generator is local and its start value fixed, so the tree has the same contents in each run;
// only the mutations follow the SEED given on the command line. The root has uid 1, a payload of
// 204800 bytes, which is more than three times kPage, and small nested nodes, so both large and
// small payloads get damaged.
juce::ValueTree SeedTree()
{
    std::mt19937 random(7);
    const auto bytes = [&](std::size_t size)
    {
        juce::MemoryBlock block(size);
        for (std::size_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(block.getData())[i] = static_cast<uint8_t>(random());
        return block;
    };
    juce::ValueTree root("Document");
    root.setProperty(ids::uid, juce::int64{1}, nullptr);
    root.setProperty("name", "fuzz", nullptr);
    root.setProperty("real", 1.5, nullptr);
    juce::ValueTree box(ids::blackBox);
    box.setProperty(ids::key, juce::int64{1}, nullptr);
    box.setProperty(ids::data, bytes(200 * 1024), nullptr);
    root.appendChild(box, nullptr);
    // Uids 2 to 39, so 38 frames, with payloads growing from 20 to 390 bytes.
    for (juce::int64 uid = 2; uid < 40; ++uid)
    {
        juce::ValueTree item("Frame");
        item.setProperty(ids::uid, uid, nullptr);
        item.setProperty("bounds", juce::String(uid) + " 0 10 10", nullptr);
        juce::ValueTree runs("Strands");
        runs.appendChild(juce::ValueTree("Run").setProperty("length", int(uid), nullptr), nullptr);
        item.appendChild(runs, nullptr);
        juce::ValueTree small(ids::blackBox);
        small.setProperty(ids::key, uid, nullptr);
        small.setProperty(ids::data, bytes(static_cast<std::size_t>(uid) * 10), nullptr);
        item.appendChild(small, nullptr);
        root.appendChild(item, nullptr);
    }
    // One past the highest uid handed out above, 39.
    root.setProperty(ids::nextUID, juce::int64{40}, nullptr);
    return root;
}

// Applies one to four edits in place, a later one working on what an earlier one left. A cut can
// empty the string, and the loop then stops, because the edits index into it.
void Mutate(std::string& bytes, std::mt19937& random)
{
    // An index from 0 to size - 1. Size 0 is answered apart, since size - 1 would wrap round to
    // the largest value.
    const auto at = [&](std::size_t size)
    { return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int e = 0; e < edits && !bytes.empty(); ++e)
        switch (std::uniform_int_distribution<int>(0, 5)(random))
        {
        case 0: // flipped bits, often in SQLite's header or a page header
            for (int i = 0; i < 8; ++i)
            {
                // Half of the flips fall in the first 128 bytes, the others in the first 16 bytes
                // of a page. The + 1 takes in a partial last page: 200000 bytes give pages 0 to 3,
                // the last starting at 196608. With exactly 196608 bytes page 3 starts at the end
                // of the file, so the bound is tested before the write.
                const std::size_t where = random() % 2 == 0 ? at(std::min<std::size_t>(bytes.size(), 128))
                                                            : at(bytes.size() / kPage + 1) * kPage + at(16);
                if (where < bytes.size())
                    bytes[where] ^= static_cast<char>(1 << (random() % 8));
            }
            break;
        case 1: // a run of random bytes
        {
            const std::size_t where = at(bytes.size());
            for (std::size_t i = where; i < std::min(bytes.size(), where + 64); ++i)
                bytes[i] = static_cast<char>(random());
            break;
        }
        case 2: // a page zeroed
        {
            // Picks among the whole pages. A file shorter than one page gives page 0, and the
            // length is then clipped to what there is.
            const std::size_t page = at(bytes.size() / kPage) * kPage;
            std::memset(bytes.data() + page, 0, std::min(kPage, bytes.size() - page));
            break;
        }
        case 3: // a page copied over another
        {
            const std::size_t pages = bytes.size() / kPage;
            if (pages > 1)
            {
                // Both offsets are whole pages, so a full kPage fits at each. They can be equal,
                // which changes nothing.
                const std::size_t from = at(pages) * kPage, to = at(pages) * kPage;
                std::memmove(bytes.data() + to, bytes.data() + from, kPage);
            }
            break;
        }
        case 4: // cut
            // The new length is at most size - 1, so the file does get shorter, down to empty.
            bytes.resize(at(bytes.size()));
            break;
        default: // grown
            bytes.append(std::uniform_int_distribution<std::size_t>(1, 3 * kPage)(random), '\0');
            break;
        }
}

// Every value of the tree, payloads read whole.
void ReadAll(const juce::ValueTree& node)
{
    // The read itself is what counts: its result is dropped, and a HostError thrown on the way
    // ends the round in main's catch. Properties that hold no stored blob give null and are passed
    // over.
    for (int i = 0; i < node.getNumProperties(); ++i)
        if (const StoredBlob* stored = StoredBlob::From(node.getProperty(node.getPropertyName(i))))
            stored->Load();
    for (const auto& child : node)
        ReadAll(child);
}
} // namespace

// Runs 500 rounds from seed 1 unless told otherwise. Only HostError counts as a refusal; another
// exception is not caught and ends the program.
int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u);
    // The process number keeps runs going on at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("tarvo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const juce::File seedFile((folder / "seed.tdoc").string());
    DocumentFile::Write(seedFile, FileKind::Document, SeedTree());
    juce::MemoryBlock seedBlock;
    seedFile.loadFileAsData(seedBlock);
    // Kept in memory so that a round starts from the undamaged file and damage does not add up
    // from round to round.
    const std::string seed(static_cast<const char*>(seedBlock.getData()), seedBlock.getSize());

    const fs::path target = folder / "mutated.tdoc";
    int refused = 0, failures = 0;
    for (int round = 0; round < rounds; ++round)
    {
        std::string bytes = seed;
        Mutate(bytes, random);
        juce::File(target.string()).replaceWithData(bytes.data(), bytes.size());
        // SQLite would play a journal left by an earlier round's save back into the new file.
        // Removing one that is not there is no error.
        fs::remove(folder / "mutated.tdoc-journal");
        try
        {
            DocumentFile::Opened opened = DocumentFile::Open(juce::File(target.string()), FileKind::Document);
            ReadAll(opened.root);
            // Saving into a damaged file must fail cleanly or leave a file that opens.
            Database database(opened.root);
            database.SetHostFile(opened.file);
            // A change for the save to write, with a value that differs from round to round.
            database.SetProperty(Database::kRootUID, "touched", round);
            DocumentFile::Save(database, juce::File(target.string()), FileKind::Document);
        }
        catch (const HostError& e)
        {
            ++refused;
            // The refusal may come from opening, from loading a payload or from saving; the same
            // rule holds for the three.
            if (std::string(e.what()).find(target.string()) == std::string::npos)
            {
                ++failures;
                std::fprintf(stderr, "round %d: a refusal without the file's name: %s\n", round, e.what());
            }
        }
    }
    std::printf("%d mutated files, %d refused, %d refusals without the file's name\n", rounds, refused,
                failures);
    // The mutated files go even after a failure; running again with the same SEED and enough
    // rounds makes them anew.
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
