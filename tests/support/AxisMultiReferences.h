#pragma once
// An answer of ExecCommand in SOAP 1.1 as Axis writes multi-references: the data and every array a
// value of its own after the reply (a multiRef with an id), referred to where it belongs.

#include <string>

#include <fmt/format.h>

// The data holds the count 42, the label and a list of `rows` rows of four items. Named by their
// types: each value an element named by its type, without xsi:type, as .NET writes them.
inline std::string MultiReferencesAsAxisWritesThem(int rows, bool namedByTheirTypes = false,
                                                   const std::string& label = "x")
{
    std::string values;
    int next = 0;
    const auto value =
        [&values, &next, namedByTheirTypes](const std::string& type, const std::string& content)
    {
        const int id = ++next;
        values += namedByTheirTypes
                      ? fmt::format("<{0} id=\"id{1}\">{2}</{0}>", type, id, content)
                      : fmt::format("<multiRef id=\"id{}\" SOAP-ENC:root=\"0\" xsi:type=\"{}\">{}</multiRef>",
                                    id, type, content);
        return fmt::format("href=\"#id{}\"", id);
    };
    std::string list;
    for (int row = 0; row < rows; ++row)
        list += fmt::format("<item {}/>",
                            value("norlas:array", fmt::format("<item xsi:type=\"xsd:int\">{0}</item>"
                                                              "<item xsi:type=\"xsd:string\">r{0}</item>"
                                                              "<item xsi:type=\"xsd:boolean\">true</item>"
                                                              "<item xsi:type=\"xsd:int\">7</item>",
                                                              row)));
    const std::string listRef = value("norlas:array", list);
    const std::string dataRef =
        value("norlas:array", "<item xsi:type=\"xsd:int\">42</item><item xsi:type=\"xsd:string\">" + label +
                                  "</item><item " + listRef + "/>");
    const std::string data =
        value("norlas:CResponseData", "<mCommandType>9101</mCommandType><mData " + dataRef + "/>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:norlas=\"http://tempuri.org/norlas.xsd\" xmlns:nskivra=\"urn:dunmark\"><soapenv:Body>"
           "<nskivra:ExecCommandResponse "
           "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><data " +
           data + "/></nskivra:ExecCommandResponse>" + values + "</soapenv:Body></soapenv:Envelope>\n";
}
