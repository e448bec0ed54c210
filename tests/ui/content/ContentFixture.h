#pragma once
// The content palette's tests: the host and session with the stand-in server, EIs whose content
// the session keeps with a small schema, and the alerts and questions of the scripted front end.

#include "tests/commonVrell/OrderServerFixture.h"
#include "tests/ui/items/ItemRecords.h"

#include "ui/content/ContentView.h"
#include "ui/items/TarvoItem.h"

#include "soap/session/TarvoPrivileges.h"

#include "tools/content-server/OperationHandlers.h"

#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"

#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

// Elements with typed attributes, a text node type and a structure that holds them.
inline constexpr const char* kContentSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="CONTENT"><xs:complexType><xs:sequence>
    <xs:element ref="SEC" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element ref="P" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element ref="IMG" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="lastid" type="xs:int"/>
    <xs:attribute name="nodeType" type="xs:string" default="structure"/></xs:complexType></xs:element>
  <xs:element name="SEC"><xs:complexType><xs:sequence>
    <xs:element ref="P" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/>
    <xs:attribute name="nodeType" type="xs:string" default="structure"/></xs:complexType></xs:element>
  <xs:element name="P"><xs:complexType mixed="true"><xs:sequence>
    <xs:element ref="EM" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="text"/>
    <xs:attribute name="count" type="xs:int"/><xs:attribute name="ratio" type="xs:decimal"/>
    <xs:attribute name="flag" type="xs:boolean" default="1"/></xs:complexType></xs:element>
  <xs:element name="EM" type="xs:string"/>
  <xs:element name="IMG"><xs:complexType><xs:sequence>
    <xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="image"/>
    </xs:complexType></xs:element>
</xs:schema>)";

// EI 40: a section with two paragraphs, an image, a paragraph with a long text.
inline constexpr const char* kContentXml =
    R"(<CONTENT nodeid="1" lastid="9" nodeType="structure">)"
    R"(<SEC nodeid="2" nodeType="structure"><P nodeid="3" nodeType="text">Hello<EM>big</EM> world</P>)"
    R"(<P nodeid="4" nodeType="text" count="7"/></SEC>)"
    R"(<IMG nodeid="5" nodeType="image"><GRAPHIC src="images/photo.jpg"/></IMG>)"
    R"(<IMG nodeid="6" nodeType="image"><GRAPHIC/><math/></IMG>)"
    R"(<P nodeid="7" nodeType="text">0123456789012345678901234567890123456789</P>)"
    R"(<P nodeid="8" nodeType="text">line&#10;break</P></CONTENT>)";

class ContentFixture : public OrderServerFixture
{
protected:
    static constexpr int32_t kEI = 40;

    ContentFixture()
    {
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, kEI, kContentXml, kContentSchema, L"Story"));
        // The privileges of this test's session.
        TarvoPrivileges::Instance().Attach();
    }
    ~ContentFixture() override
    {
        TarvoItem::ReleaseItems(made_);
        // Before the session goes: the process-wide facade would otherwise hold on to it.
        TarvoPrivileges::Instance().Release();
    }

    // The stand-in answers the lookups (entity types, schemas, export groups) from the demo
    // fixture and the folder's lookups.
    void ServeLookups(const std::filesystem::path& folder)
    {
        Model().Store().Add(folder);
        InstallLookups(StandInServer(), model_);
    }

    // An EI item of the id, its flags 12 and 34 set unless told otherwise.
    TarvoItem* EI(int32_t id, bool flags = true, int32_t exportGroup = 0)
    {
        TarvoItem* item = TarvoItem::Create(RecordBuilder(6, id)
                                                .Text(8, L"EI " + std::to_wstring(id))
                                                .Int(12, flags ? 1 : 0)
                                                .Int(34, flags ? 1 : 0)
                                                .Int(29, exportGroup)
                                                .Record(),
                                            false);
        made_.push_back(item);
        return item;
    }
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }
    static std::wstring Attr(const TarvoXMLTreeViewItem* item, const char16_t* name)
    {
        const std::u16string_view value = item->GetNode()->getAttribute(name);
        return std::wstring(value.begin(), value.end());
    }

    std::vector<TarvoItem*> made_;
};
