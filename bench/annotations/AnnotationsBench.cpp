// The annotation side file of a large document: 20 spreads of 500 shapes each, half of them
// curves of 200 points, saved and loaded through the document store, against the file
// serializer writing and reading the same bytes alone in items of the records' sizes.
// Goal: save and load each within 2x of the serializer alone.

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "session/TarvoSession.h"

#include "common/NorlaFileSerializer.h"
#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// In all 10,000 shapes, of which 5,000 are curves with about a million points between them.
constexpr int kSpreads = 20;
constexpr int kShapesPerSpread = 500;
constexpr int kCurvePoints = 200;
constexpr int kRounds = 5;

// Runs the callable five times and returns the fastest time in seconds. The callable must be
// repeatable: each round writes or reads the same file again.
template <class F>
double BestSeconds(F&& run)
{
    // Larger than any real time, so the first round always replaces it.
    double best = 1e30;
    for (int i = 0; i < kRounds; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Fill(host::Document& doc)
{
    // Each spread has its own list and gets the same mix, 250 curves and 250 notes.
    for (host::UID spread : doc.GetSpreads())
    {
        NorlaAnnotShapeList* list = SpreadAnnotations(doc, spread);
        for (int i = 0; i < kShapesPerSpread; ++i)
        {
            NorlaAnnotShape* shape = nullptr;
            if (i % 2 == 0)
            {
                auto* curve = new NorlaAnnotBezier(i, i);
                // Starts at 1 because the constructor's point counts as the first of the 200. With
                // i = 4 and p = 9 the point is x = 13, y = 11; the y offset repeats every seven
                // points.
                for (int p = 1; p < kCurvePoints; ++p)
                    curve->AddPoint(i + p, i + (p % 7) * 3.5);
                shape = curve;
            }
            else
            {
                auto* note = new NorlaAnnotTextShape(i, i, 120, 60);
                note->SetText(L"Una nota de prueba con algo de texto");
                shape = note;
            }
            shape->SetAuthor(7, L"Ana Ruiz", L"");
            shape->SetSpreadUID(static_cast<int32_t>(spread));
            list->Add(shape);
        }
    }
}
} // namespace

int main()
{
    // The process id keeps two runs at once out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / fmt::format("tarvo-annot-bench-{}", ::getpid());
    fs::create_directories(folder);
    host::Session session;
    host::ScopedExecutionContext context(session);
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    tarvo.Register(session);
    host::Document& doc = session.GetApplication().NewDocument(L"bench", kSpreads);
    // Gives the document a place on disk before its annotations are saved; the side file is later
    // read from the same folder under the same stem.
    session.GetApplication().SaveDocumentAs(doc, juce::File((folder / "bench.tdoc").string()));
    Fill(doc);

    NorlaAnnotDoc annotations(doc);
    bool ok = true;
    // The call stands before "&& ok", so a failed round is remembered but later rounds still do
    // the full work being timed.
    const double save = BestSeconds([&] { ok = annotations.SaveSideFile() && ok; });
    // Needs the side file that the save rounds have just written.
    const double load = BestSeconds([&] { ok = annotations.LoadSideFile() && ok; });
    const fs::path side = folder / "bench.mvl";
    std::ifstream in(side, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    // The same bytes in eight-byte items, the size of most of the records' fields.
    const fs::path plain = folder / "plain.bin";
    // Opening and closing the file fall inside the timed run. The last item may be shorter: 20
    // bytes go out as 8, 8 and 4.
    const double write = BestSeconds(
        [&]
        {
            NorlaFileSerializer writer(plain.string(), 1);
            for (std::size_t at = 0; at < bytes.size(); at += 8)
                writer.Write(bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
        });
    // Allocated outside the timed run, so the read figure holds no cost for the buffer.
    std::vector<char> back(bytes.size());
    const double read = BestSeconds(
        [&]
        {
            NorlaFileSerializer reader(plain.string(), 0);
            for (std::size_t at = 0; at < back.size(); at += 8)
                reader.Read(back.data() + at, std::min<std::size_t>(8, back.size() - at));
        });

    fmt::print("side file: {} spreads x {} shapes, {:.1f} MB{}\n", kSpreads, kShapesPerSpread,
               static_cast<double>(bytes.size()) / 1e6, ok ? "" : " (a save or load FAILED)");
    fmt::print("save {:.3f} s, serializer write {:.3f} s, save / write {:.2f} (goal <= 2)\n", save, write,
               save / write);
    fmt::print("load {:.3f} s, serializer read {:.3f} s, load / read {:.2f} (goal <= 2)\n", load, read,
               load / read);
    // With an error code, a failed clean-up neither throws nor alters the result.
    std::error_code error;
    fs::remove_all(folder, error);
    // Only a failed save or load fails the run; the ratios are for reading.
    return ok ? 0 : 1;
}
