// tarvo-save-child: saves a generation document (GenerationDocument.h) for tests that interrupt
// it from outside.
//   tarvo-save-child loop FILE          prints "ready" once the document is open, then saves generation
//                                       after generation and prints "saved N" after each
//   tarvo-save-child limited FILE BYTES the next generation, with files limited to BYTES; prints the
//                                       save's error and exits 3 when the save fails
//   tarvo-save-child cut FILE WAY INSTANT  a save stopped at the instant (SaveCut.h), of a change
//                                       written as a change (WAY "changes": a property of the
//                                       document) or whole ("whole": the second large payload
//                                       of an even generation dropped); prints "saved" should it
//                                       be let go on to its end
//   tarvo-save-child copy FILE TARGET [OPEN]  the document opened in a host session and saved as a
//                                       copy to TARGET, which a responder marks as it opens (the
//                                       root's property "copied"), as the plug-in changes a copy;
//                                       OPEN "locks": a text frame is added to the document first, and
//                                       the copy's open also locks every story's content, as the
//                                       plug-in's pass over a copy's boxes does; "drops": the copy's
//                                       open also takes the document's spare payload
//                                       (GenerationDocument.h) out of it; prints "copied"
//   tarvo-save-child saves FILE COPY    in a host session, a new document (a stored value 7 of
//                                       twice kStoredFromSize bytes 'l') saved as FILE, its first
//                                       spread named "Saved" and saved, and saved as a copy to COPY;
//                                       prints "saved"
//   tarvo-save-child whole FILE TEXT    the file written whole with the text; prints "written"
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/child/SaveCut.h"

#include "host/files/DocumentFile.h"
#include "host/files/HostFileFormat.h"
#include "host/files/WholeFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <sys/resource.h>

namespace
{
std::unique_ptr<host::Document> OpenDocument(const juce::File& file)
{
    host::DocumentFile::Opened opened = host::DocumentFile::Open(file, host::FileKind::Document);
    auto doc = std::make_unique<host::Document>(L"generations", opened.root);
    doc->SetHostFile(std::move(opened.file));
    return doc;
}

juce::int64 GenerationOf(const host::Document& doc)
{
    return doc.GetProperty(host::Database::kRootUID, generationdoc::generationId, 0);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const juce::File file(juce::String::fromUTF8(argv[2]));
    try
    {
        // Every connection to the document's files goes through the layer, its own first.
        if (mode == "cut" && argc == 5)
            savecut::StopAt(argv[4], file.getFileName().toStdString());
        if (mode == "copy" && (argc == 4 || argc == 5))
        {
            const std::string open = argc == 5 ? argv[4] : "";
            if (open != "" && open != "locks" && open != "drops")
                return 2;
            host::Session session;
            host::ScopedExecutionContext context(session);
            host::Application& app = session.GetApplication();
            app.GetResponders().Add(host::DocumentSignal::AfterOpen,
                                    [&open](const host::SignalData& d)
                                    {
                                        host::Document& copy = *d.document;
                                        if (!copy.IsOpenedWithoutWindow())
                                            return;
                                        copy.SetProperty(host::Database::kRootUID, "copied", true);
                                        if (open == "locks")
                                            for (const host::UID story : host::TextStories::GetStories(copy))
                                                host::PageItems::SetContentLocks(copy, story, true, true);
                                        if (open == "drops")
                                            copy.RemoveBlackBoxData(host::Database::kRootUID,
                                                                    generationdoc::kSpareKey);
                                    });
            host::Document& doc = app.OpenDocument(file);
            if (open == "locks")
                host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                                   {300, 20, 100, 100});
            app.SaveACopy(doc, juce::File(juce::String::fromUTF8(argv[3])));
            std::printf("copied\n");
            return 0;
        }
        if (mode == "saves" && argc == 4)
        {
            host::Session session;
            host::ScopedExecutionContext context(session);
            host::Application& app = session.GetApplication();
            host::Document& doc = app.NewDocument(L"long");
            const std::string value(host::hostfile::kStoredFromSize * 2, 'l');
            doc.SetBlackBoxData(host::Database::kRootUID, 7, juce::MemoryBlock(value.data(), value.size()));
            app.SaveDocumentAs(doc, file);
            doc.SetObjectName(doc.GetSpreads().front(), L"Saved");
            app.SaveDocument(doc);
            app.SaveACopy(doc, juce::File(juce::String::fromUTF8(argv[3])));
            std::printf("saved\n");
            return 0;
        }
        if (mode == "whole" && argc == 4)
        {
            host::ReplaceWholeFile(argv[2], argv[3]);
            std::printf("written\n");
            return 0;
        }
        auto doc = OpenDocument(file);
        if (mode == "loop")
        {
            std::printf("ready\n");
            std::fflush(stdout);
            for (juce::int64 generation = GenerationOf(*doc) + 1;; ++generation)
            {
                generationdoc::Apply(*doc, generation);
                host::DocumentFile::Save(*doc, file, host::FileKind::Document);
                // Values the undo history keeps stay in the file; this one keeps none.
                doc->GetUndoManager().clearUndoHistory();
                std::printf("saved %lld\n", static_cast<long long>(generation));
                std::fflush(stdout);
            }
        }
        if (mode == "limited" && argc == 4)
        {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{std::stoull(argv[3]), RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            generationdoc::Apply(*doc, GenerationOf(*doc) + 1);
            try
            {
                host::DocumentFile::Save(*doc, file, host::FileKind::Document);
            }
            catch (const host::HostError& e)
            {
                std::cout << e.what() << std::endl;
                return 3;
            }
            return 0;
        }
        if (mode == "cut" && argc == 5)
        {
            const std::string way = argv[3];
            if (way == "changes")
                doc->SetProperty(host::Database::kRootUID, "touched", true);
            else if (way == "whole")
                doc->RemoveBlackBoxData(host::Database::kRootUID, generationdoc::kSpareKey);
            else
                return 2;
            // What the undo history would keep stays in the file: nothing is dropped then.
            doc->GetUndoManager().clearUndoHistory();
            host::DocumentFile::Save(*doc, file, host::FileKind::Document);
            std::printf("saved\n");
            return 0;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 2;
}
