/*
 * Writes a small fixed XML article and its schema as a pair of files sharing one base name.
 */
#include "tools/fixture-files/DemoArticleContent.h"

#include <fstream>

namespace
{
// The adjacent literals join into one line without breaks. Node ids run from 1 to 3 and lastid
// repeats the highest, so a node added here needs the next id and a new lastid.
constexpr const char* kContent = R"(<CONTENT nodeid="1" lastid="3" nodeType="structure">)"
                                 R"(<P nodeid="2" nodeType="text">Titular del martes</P>)"
                                 R"(<P nodeid="3" nodeType="text">El tranvía llega al puerto en mayo.</P>)"
                                 R"(</CONTENT>)";
// The sequence puts every P before the first IMG, and both may be absent.
constexpr const char* kSchema = R"(<?xml version="1.0"?>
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
</xs:schema>
)";
} // namespace

void WriteDemoArticleContent(const std::filesystem::path& out)
{
    // An existing folder is accepted, and files already there are overwritten. Binary mode keeps
    // the bytes exactly as written above.
    const std::filesystem::path folder = out / "content";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "EI-3007.xml", std::ios::binary) << kContent;
    std::ofstream(folder / "EI-3007.xsd", std::ios::binary) << kSchema;
}
