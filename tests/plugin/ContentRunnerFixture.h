#pragma once
// tarvo-host with the plug-in and the content palette against the stand-in server: the page of
// document 103 with a photo frame of entity 3007, the entity's content in a content folder of the
// home, the session that names it, and what a check-in uploaded of the entity.

#include "tests/plugin/CompanionRunnerFixture.h"

#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/SyncRecords.h"
#include "tools/content-server/WireRecord.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/text/TextStories.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int32_t kEntity = 3007;

// The entity's content: a heading and a text node to place, under a schema of text paragraphs
// and images.
inline constexpr const char* kContent = R"(<CONTENT nodeid="1" lastid="3" nodeType="structure">)"
                                        R"(<P nodeid="2" nodeType="text">Titular del martes</P>)"
                                        R"(<P nodeid="3" nodeType="text">Texto colocado</P></CONTENT>)";
inline constexpr const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="CONTENT"><xs:complexType><xs:sequence>
    <xs:element ref="P" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element ref="IMG" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="lastid" type="xs:int"/>
    <xs:attribute name="nodeType" type="xs:string" default="structure"/></xs:complexType></xs:element>
  <xs:element name="P"><xs:complexType mixed="true">
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="text"/>
    </xs:complexType></xs:element>
  <xs:element name="IMG"><xs:complexType>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="image"/>
    </xs:complexType></xs:element>
</xs:schema>)";

class ContentRunner : public CompanionWithRunner
{
protected:
    struct Frames
    {
        host::UID body = host::kInvalidUID;
        host::UID photo = host::kInvalidUID;
    };

    // The page as the server hands it out: the fixture's layout of document 103 with a photo
    // frame of the entity added, and what the test adds; the entity's body frame found by its
    // text.
    Frames PreparePage(ContentModel& model,
                       const std::function<void(host::Document&, const Frames&)>& addToPage = {})
    {
        Frames frames;
        std::lock_guard<std::mutex> guard(model.Lock());
        ContentModel::Document* document = model.FindDocument(103);
        if (document == nullptr || document->versions.empty())
            return frames;
        const std::filesystem::path copy = home_ / "edn-20260303-p01-photo.indd";
        std::filesystem::copy_file(ContentModel::CurrentFile(*document), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.OpenDocument(juce::File(copy.string()), false);
        for (host::UID story : host::TextStories::GetStories(doc))
            if (host::TextStories::GetText(doc, story).starts_with(u"La redacci") &&
                !host::TextStories::GetFrames(doc, story).empty() && frames.body == host::kInvalidUID)
                frames.body = host::TextStories::GetFrames(doc, story).front();
        frames.photo = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                       {300, 560, 200, 150}, host::FrameContent::Graphic);
        KivraPageItem(&doc, frames.photo).SetEIId(kEntity);
        if (addToPage)
            addToPage(doc, frames);
        app.SaveDocument(doc);
        app.CloseAll();
        document->versions.rbegin()->second = copy;
        return frames;
    }

    // The entity's content and schema in the home's folder "contenido", which the session names
    // as its content folder (with the right the palette needs and the further lines); the folder.
    std::filesystem::path WriteContentFolder(const std::string& moreSession = {})
    {
        const std::filesystem::path folder = home_ / "contenido";
        std::filesystem::create_directories(folder);
        WriteWholeFile(folder / ("EI-" + std::to_string(kEntity) + ".xml"), kContent);
        WriteWholeFile(folder / ("EI-" + std::to_string(kEntity) + ".xsd"), kSchema);
        home_.WriteSession("server", "[Content]\nFolder=contenido\n[Privileges]\n1084=0:0\n" + moreSession);
        return folder;
    }

    // Script lines: the content palette lists the front document's entities and shows the tree of
    // the third, the entity.
    static constexpr const char* kShowEntity = "palette show Content\nidle 1\n"
                                               "ui set Queries Entidades del documento\nidle 2\n"
                                               "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n";

    // The page's document as the last run saved it in the user's repository; empty when none did.
    std::filesystem::path SavedPage() const
    {
        std::filesystem::path saved;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home_ / "Tarvo-LOCAL", error))
            if (entry.path().parent_path().filename() == "103" && entry.path().extension() == ".indd")
                saved = entry.path();
        return saved;
    }

    static bool Has(const std::string& out, const std::string& text)
    {
        return out.find(text) != std::string::npos;
    }

    // The content the one check-in of the log uploaded, the entity's file listed by its name;
    // empty, with a failure, otherwise.
    static std::string ContentOfTheCheckIn(const std::string& out)
    {
        const auto checkIns = RequestsOf(SCCheckIn::kCode);
        if (checkIns.size() != 1u)
        {
            ADD_FAILURE() << checkIns.size() << " check-ins\n" << out;
            return {};
        }
        std::vector<std::wstring> listed;
        for (const WireItem& file : wire::Get(checkIns[0].params, SCCheckIn::ContentFiles))
            if (wire::Get(file, SDContentFile::ContentId) == kEntity)
                listed.push_back(wire::Get(file, SDContentFile::FileName));
        EXPECT_EQ(listed, std::vector<std::wstring>{L"EI-" + std::to_wstring(kEntity) + L".xml"}) << out;
        std::vector<std::string> uploaded;
        for (const RecordedRequest& upload : RequestsOf(SCUploadFile::kCode))
            for (const WireFile& file : upload.attachments)
                if (file.contentType == SCUploadFile::kContentFileType)
                    uploaded.push_back(file.bytes);
        if (uploaded.size() != 1u)
        {
            ADD_FAILURE() << uploaded.size() << " content files uploaded\n" << out;
            return {};
        }
        return uploaded[0];
    }
};
