// tarvo-fixture-files FIXTURE OUT: makes the host files a content-server fixture names but does
// not hold, with the substitute host: each layout document of documents/ with its pages and a
// frame per entity, each styles document with its paragraph styles, each library of libraries/,
// a preview of every page ("page-<page id>.png"), the PDF preview each document object names
// (its item 9, one page per page of the document), the images of the binaries with the thumbnail
// and preview their records name (items 9 and 10, made from the image by the thumbnail maker an
// import uses) and a few files of virtual paths; the stored queries with the entities they page through; and
// the content record of the entity with an image map (content/, a content folder for the session). All go to
// OUT, a fixture folder the server takes after the first (--fixture FIXTURE --fixture OUT). Files
// FIXTURE/files already holds are not made.
#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireRecord.h"
#include "tools/fixture-files/DemoArticleContent.h"
#include "tools/fixture-files/DemoImageMap.h"
#include "tools/fixture-files/DemoPreviewPdf.h"
#include "tools/fixture-files/DemoQueries.h"

#include "common/NorlaPageItemRecord.h"
#include "common/TextConversions.h"
#include "common/media/NorlaThumbCreator.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/StyleRecords.h"

#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/output/Renderer.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kPreviewScale = 0.4;
constexpr int32_t kStylesDocument = 9;
constexpr int32_t kPageEntity = 1;
constexpr int kGeneratedEntities = 128;
constexpr int32_t kEntityObjectType = 6;
// The body's first words are tagged as the entity's text; an insertion point of the entity
// follows them.
constexpr int kTaggedLength = 29;
constexpr int kInsertionPoint = 34;

const char16_t* const kBody =
    u"La redacción cierra la edición con las últimas noticias de la jornada. El texto de prueba "
    u"ocupa el espacio de la columna hasta que llegue el original del autor.";

std::u16string Utf16(const std::wstring& text)
{
    const Utf16ConversionResult converted = WideToUtf16(text.c_str(), text.size());
    return converted.units != nullptr ? std::u16string(converted.units, converted.count) : std::u16string();
}

juce::File FileOf(const fs::path& path)
{
    return juce::File(juce::String(Utf8ToWide(path.string()).c_str()));
}

bool Wanted(const fs::path& fixture, const fs::path& out, const std::wstring& name)
{
    return !name.empty() && !fs::exists(fixture / "files" / name) && !fs::exists(out / "files" / name);
}

// The frame's page-item record names the entity whose boxes it is one of.
void BindToEntity(host::Document& doc, host::UID frame, int32_t entityId)
{
    NorlaPageItemRecord record;
    record.eiId = entityId;
    WriteItemRecord(doc, frame, record);
}

void MakeLayoutDocument(host::Application& app, const WireItem& record, const fs::path& target,
                        const fs::path& out)
{
    const auto& pages = wire::Get(record, SDInfoDoc::Pages);
    host::Document& doc = app.NewDocument(wire::Get(record, SDInfoDoc::DocumentName),
                                          static_cast<int>(pages.size()), kPageWidth, kPageHeight);
    const host::UID layer = doc.GetLayers().front();
    const std::vector<host::UID> spreads = doc.GetSpreads();
    for (size_t i = 0; i < pages.size() && i < spreads.size(); ++i)
    {
        const int32_t pageId = wire::Get(pages[i], SDInfoPages::PageId);
        double top = 60.0;
        host::TextStories::CreateTextFrame(doc, spreads[i], layer, {40, 800, 200, 20},
                                           Utf16(L"Página " + wire::Get(pages[i], SDInfoPages::Item9)));
        for (const WireItem& entity : wire::Get(record, SDInfoDoc::EIs))
        {
            if (wire::Get(entity, SDInfoEI::PageId) != pageId)
                continue;
            const int32_t entityId = wire::Get(entity, SDInfoEI::EIId);
            if (HasDemoImageMap(entityId))
                AddDemoImageMap(doc, spreads[i], layer, entityId, out);
            if (wire::Get(entity, SDInfoEI::Kind) == kPageEntity)
                continue;
            const host::UID title = host::TextStories::CreateTextFrame(
                doc, spreads[i], layer, {40, top, 515, 40}, Utf16(wire::Get(entity, SDInfoEI::Name)));
            const host::UID body =
                host::TextStories::CreateTextFrame(doc, spreads[i], layer, {40, top + 50, 515, 160}, kBody);
            const host::UID story = host::TextStories::GetStory(doc, body);
            BindToEntity(doc, title, entityId);
            BindToEntity(doc, body, entityId);
            host::CustomTextAttributes::Apply(
                doc, story, 0, kTaggedLength, tarvo::session::kTagAttributeClass,
                host::AttributeValue::List({host::AttributeValue::Int32(kEntityObjectType),
                                            host::AttributeValue::Int32(entityId),
                                            host::AttributeValue::Int32(1),
                                            host::AttributeValue::Text(wire::Get(entity, SDInfoEI::Name))}));
            host::CustomTextAttributes::Apply(doc, story, kInsertionPoint, 1,
                                              tarvo::session::kInsPointAttributeClass,
                                              host::AttributeValue::Int32(entityId));
            top += 240.0;
        }
        const host::UID page = doc.GetPages(spreads[i]).front();
        host::Renderer::WritePng(host::Renderer::RenderPage(doc, page, kPreviewScale, 72.0),
                                 FileOf(out / "files" / ("page-" + std::to_string(pageId) + ".png")));
    }
    app.SaveDocumentAs(doc, FileOf(target));
    app.CloseDocument(doc);
}

void MakeStylesDocument(host::Application& app, const WireItem& record, const fs::path& target)
{
    host::Document& doc =
        app.NewDocument(wire::Get(record, SDInfoDoc::DocumentName), 1, kPageWidth, kPageHeight);
    host::TextStyles::EnsureDefaults(doc);
    const host::UID root = host::TextStyles::GetRootGroup(doc);
    for (const wchar_t* name : {L"Titular", L"Subtítulo", L"Cuerpo", L"Pie de foto", L"Firma"})
        host::TextStyles::CreateStyle(doc, root, name);
    const host::UID opinion = host::TextStyles::CreateGroup(doc, root, L"Opinión");
    host::TextStyles::CreateStyle(doc, opinion, L"Titular opinión");
    host::TextStyles::CreateStyle(doc, opinion, L"Cuerpo opinión");
    app.SaveDocumentAs(doc, FileOf(target));
    app.CloseDocument(doc);
}

void MakeLibrary(host::Application& app, const WireItem& record, const fs::path& target)
{
    host::Library& library = app.GetLibraries().Open(FileOf(target));
    library.SetMetadata(L"name", wire::Get(record, SDLibrary::Name));
    app.GetLibraries().Close(library);
}

void MakeImage(const fs::path& target, juce::Colour colour, const juce::String& label)
{
    fs::create_directories(target.parent_path());
    juce::Image image(juce::Image::RGB, 160, 120, true);
    juce::Graphics g(image);
    g.fillAll(colour);
    g.setColour(juce::Colours::white);
    g.drawText(label, image.getBounds(), juce::Justification::centred);
    host::Renderer::WritePng(image, FileOf(target));
}

// The binary's thumbnail and preview files its record names, made from its image as an import
// makes the small and the medium thumbnail.
void MakeThumbnails(const fs::path& fixture, const fs::path& out, const WireItem& binary)
{
    const std::wstring small = wire::Get(binary, SOBinaries::ThumbnailPath);
    const std::wstring medium = wire::Get(binary, SOBinaries::Item10);
    if (!Wanted(fixture, out, small) && !Wanted(fixture, out, medium))
        return;
    const std::wstring name = wire::Get(binary, SOBinaries::FileName);
    const fs::path image =
        fs::exists(fixture / "files" / name) ? fixture / "files" / name : out / "files" / name;
    NorlaThumbCreator maker(PathToWide(out / "thumbnails"));
    if (!maker.Create(PathToWide(image)))
        throw std::runtime_error("no thumbnails of " + image.string());
    for (const auto& [made, named] :
         {std::pair{maker.GetSmallPath(), small}, std::pair{maker.GetMediumPath(), medium}})
        if (!named.empty())
            fs::copy_file(WideToPath(made), out / "files" / WideToPath(named),
                          fs::copy_options::overwrite_existing);
    maker.RemoveFiles();
    fs::remove(out / "thumbnails");
}

int Run(const fs::path& fixture, const fs::path& out)
{
    FixtureStore store(fixture);
    fs::create_directories(out / "files");
    host::Session session;
    host::Application& app = session.GetApplication();
    for (const auto& [id, record] : store.Collection("documents"))
    {
        const std::wstring name = wire::Get(record, SDInfoDoc::FileReference);
        if (!Wanted(fixture, out, name))
            continue;
        if (wire::Get(record, SDInfoDoc::DocumentKind) == kStylesDocument)
            MakeStylesDocument(app, record, out / "files" / name);
        else
            MakeLayoutDocument(app, record, out / "files" / name, out);
    }
    for (const auto& [id, record] : store.Collection("libraries"))
        if (const WireFile* file = wire::Get(record, SDLibrary::File);
            file != nullptr && Wanted(fixture, out, file->name))
            MakeLibrary(app, record, out / "files" / file->name);
    const auto documents = store.Collection("documents");
    for (int id : store.Ids(SODocument::kKind))
    {
        const std::wstring name = wire::Get(*store.Find(SODocument::kKind, id), SODocument::Item9);
        const auto document = documents.find(id);
        if (document != documents.end() && Wanted(fixture, out, name))
            WriteDemoPreviewPdf(out / "files" / name,
                                static_cast<int>(wire::Get(document->second, SDInfoDoc::Pages).size()));
    }
    for (int id : store.Ids(SOBinaries::kKind))
    {
        const std::wstring name = wire::Get(*store.Find(SOBinaries::kKind, id), SOBinaries::FileName);
        if (Wanted(fixture, out, name))
            MakeImage(out / "files" / name, juce::Colours::steelblue, juce::String(name.c_str()));
        MakeThumbnails(fixture, out, *store.Find(SOBinaries::kKind, id));
    }
    MakeImage(out / "virtual" / "1" / "logos" / "logo-edn.png", juce::Colours::darkred, "EDN");
    MakeImage(out / "virtual" / "2" / "anuncios" / "faldon-1.png", juce::Colours::darkgreen, "Anuncio");
    // Enough entities for three pages of 50 with the fixture's own.
    WriteGeneratedEntities(out, kGeneratedEntities);
    WriteDemoQueries(out);
    WriteDemoArticleContent(out);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tarvo-fixture-files FIXTURE OUT\n";
        return 2;
    }
    try
    {
        juce::ScopedJuceInitialiser_GUI juce;
        return Run(argv[1], argv[2]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-fixture-files: " << e.what() << "\n";
        return 1;
    }
}
