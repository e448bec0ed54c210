// The editor package's two trips: the import's upload to a new related editor document, and
// the merge of a package the editor side produced into the open layout document.

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"

#include "commonVrell/ContentManager/TarvoEditorPackageEntries.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "common/NorlaException.h"
#include "common/NorlaXMLChConv.h"
#include "common/SafeXmlParser.h"
#include "common/TextConversions.h"
#include "host/model/Document.h"
#include "session/api/ITarvoMergePlacer.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCUploadEditorDocument.h"
#include "soap/access/TarvoServerCall.h"

#include <filesystem>
#include <memory>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace
{
using ParsedEntry = std::unique_ptr<DOMDocument, void (*)(DOMDocument*)>;

ParsedEntry Owned(DOMDocument* document)
{
    return ParsedEntry(document, [](DOMDocument* d) { d->release(); });
}

// The entry parsed within what is left of the package's nodes (taken from it). Throws for an
// entry that is missing, no XML, or builds more nodes than are left.
ParsedEntry ParseEntry(const TarvoEditorPackageEntries& package, const std::wstring& entry,
                       XMLSize_t& nodesLeft)
{
    const std::string* bytes = package.Find(entry);
    if (bytes == nullptr)
        throw NorlaException(L"The editor package has no readable " + entry);
    // The package's entries are written by a DOM serializer: none has a document type.
    SafeXmlParser parser(XmlDocumentType::Refused);
    parser.SetNodeLimit(nodesLeft);
    const NorlaXMLChConv name(entry);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes->data()), bytes->size(),
                                            name.GetXMLCh());
    try
    {
        parser.ParseSafely(source);
    }
    catch (const SafeXmlError& e)
    {
        if (parser.PassedNodeLimit())
            throw NorlaException(L"The editor package " + package.GetPackagePath() +
                                 L" cannot be read: its XML builds more than " +
                                 std::to_wstring(SafeXmlParser::kMaxNodes) + L" nodes (" + entry +
                                 L" passes the bound)");
        throw NorlaException(L"The entry " + entry + L" of the editor package is not XML: " +
                             Utf8ToWide(e.what()));
    }
    nodesLeft -= parser.GetNodeCount();
    return Owned(parser.adoptDocument());
}

// A whole number; 0 for a missing or empty attribute. Throws for one that is not a number.
int32_t IntAttribute(const DOMElement* element, const char16_t* name)
{
    const std::wstring text = NorlaXMLChConv(element->getAttribute(name)).GetWide();
    if (text.empty())
        return 0;
    try
    {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        if (used == text.size())
            return static_cast<int32_t>(value);
    }
    catch (const std::exception&)
    {
    }
    throw NorlaException(L"The editor package's document.xml holds a number that is none: " + text);
}
} // namespace

bool TarvoContentManagerUtil::UploadEditorDocument()
{
    TarvoServerCall call;
    SCCreateRelatedEditorDocument create;
    create.Set(SCCreateRelatedEditorDocument::DocumentId, document_.GetDocId());
    double width = 0, height = 0;
    std::vector<KivraPage> pages;
    document_.GetPages(pages);
    if (!pages.empty())
    {
        const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
        const host::Bounds bounds = doc->GetBounds(pages.front().GetUID());
        width = bounds.getWidth();
        height = bounds.getHeight();
    }
    create.Set(SCCreateRelatedEditorDocument::FirstDimension, static_cast<float>(width));
    create.Set(SCCreateRelatedEditorDocument::SecondDimension, static_cast<float>(height));
    if (!call.Perform(create, nullptr, true))
        return false;
    docId_ = create.Get(SCCreateRelatedEditorDocument::EditorDocumentId);
    if (!GenerateEditorFileDocument())
        return false;
    SCUploadEditorDocument upload;
    upload.Set(SCUploadEditorDocument::EditorDocumentId, docId_);
    upload.Set(SCUploadEditorDocument::Item1, create.Get(SCCreateRelatedEditorDocument::Item1));
    bool uploaded = false;
    try
    {
        upload.SetFile(SCUploadEditorDocument::EditorPackage, packagePath_,
                       SCUploadEditorDocument::kEditorPackageType);
        uploaded = call.Perform(upload, nullptr, true);
    }
    catch (const NorlaException&)
    {
        uploaded = false;
    }
    std::error_code ignored;
    std::filesystem::remove(WideToPath(packagePath_), ignored);
    return uploaded;
}

void TarvoContentManagerUtil::MakeMerge(const std::wstring& packagePath)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(WideToPath(packagePath), error))
        throw NorlaException(L"Invalid file: " + packagePath);
    // One pass over the archive for every entry the merge reads.
    package_ = std::make_unique<TarvoEditorPackageEntries>(packagePath);
    // What the package's XML builds is bounded as a whole: a bound per entry would let a package
    // of many entries build many times it.
    XMLSize_t nodesLeft = SafeXmlParser::kMaxNodes;
    std::map<int32_t, EIFile> files;
    ReadEIFiles(ParseEntry(*package_, L"document.xml", nodesLeft).get(), files);
    // Every entry is parsed before the first is merged: a package refused at any of them places
    // nothing.
    struct Parsed
    {
        ParsedEntry content;
        int32_t targetEIId;
        int32_t contentId;
    };
    std::vector<Parsed> parsed;
    for (const auto& [eiId, file] : files)
    {
        const auto mapped = mergeIds_.find(eiId);
        parsed.push_back(
            {ParseEntry(*package_, L"EI-" + std::to_wstring(document_.LinkedIdFromEIId(eiId)) + L".xml",
                        nodesLeft),
             mapped == mergeIds_.end() ? eiId : mapped->second, file.contentId});
    }
    for (Parsed& entry : parsed)
        MergeContent(packagePath, entry.content.release(), entry.targetEIId, entry.contentId);
}

void TarvoContentManagerUtil::ReadEIFiles(const DOMDocument* document, std::map<int32_t, EIFile>& files) const
{
    const xercesc::DOMNodeList* lists = document->getDocumentElement()->getElementsByTagName(u"EIFILES");
    if (lists == nullptr || lists->getLength() == 0)
        return;
    const auto* list = static_cast<const DOMElement*>(lists->item(0));
    const xercesc::DOMNodeList* entries = list->getElementsByTagName(u"EIFILE");
    for (XMLSize_t i = 0; i < entries->getLength(); ++i)
    {
        const auto* entry = static_cast<const DOMElement*>(entries->item(i));
        const std::wstring type = NorlaXMLChConv(entry->getAttribute(u"type")).GetWide();
        if (type.empty() || IntAttribute(entry, u"type") == 1)
            continue;
        const int32_t eiId = document_.EIIdFromLinkedId(IntAttribute(entry, u"idei"));
        const int32_t contentId = IntAttribute(entry, u"contentid");
        if (mergeLeftOut_.contains(eiId))
            continue;
        files.try_emplace(eiId, EIFile{eiId, contentId});
    }
}

void TarvoContentManagerUtil::MergeEIFile(const std::wstring& packagePath, const std::wstring& entry,
                                          int32_t targetEIId, int32_t contentId)
{
    if (package_ == nullptr || package_->GetPackagePath() != packagePath)
        package_ = std::make_unique<TarvoEditorPackageEntries>(packagePath);
    XMLSize_t nodesLeft = SafeXmlParser::kMaxNodes;
    MergeContent(packagePath, ParseEntry(*package_, entry, nodesLeft).release(), targetEIId, contentId);
}

void TarvoContentManagerUtil::MergeContent(const std::wstring& packagePath, DOMDocument* content,
                                           int32_t targetEIId, int32_t contentId)
{
    auto* merge = QuerySessionInterface<ITarvoMergePlacer>(tarvo::session::kMergePlacerIID);
    if (merge == nullptr)
    {
        content->release();
        throw NorlaException("The session cannot merge content");
    }
    const ITarvoMergePlacer::MergeToken token =
        merge->PrepareMerge(mergeSourceNumber_, packagePath, mergeSourcePath_);
    // The merge takes the content over whatever it answers.
    if (!merge->MergeEIContent(document_.GetDocId(), content, 10, targetEIId, contentId, token))
        throw NorlaException(L"The content of EI " + std::to_wstring(targetEIId) + L" could not be merged");
}
