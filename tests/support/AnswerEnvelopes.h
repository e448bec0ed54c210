#pragma once
// Pieces of a server's SOAP 1.2 answer that tests put together around a part made huge (an
// attribute, a text, the attributes of one tag).

#include <cstddef>
#include <optional>
#include <string>

#include <fmt/format.h>

// The Envelope's start tag with its namespaces declared, without its ">".
inline const std::string kEnvelopeOpen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:norlas=\"http://tempuri.org/norlas.xsd\" xmlns:nskivra=\"urn:dunmark\"";

// The SOAP 1.2 encoding's namespace, as an attribute of the Envelope, for answers with references.
inline const std::string kEncodingNamespace = " xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\"";

// A fault's content after its start tag, to the envelope's end.
inline const std::string kFaultAfterItsTag =
    "<SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code><SOAP-ENV:Reason>"
    "<SOAP-ENV:Text xml:lang=\"en\">The service failed.</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// The rest of an answer to a query, from the Body's content on: no records.
inline const std::string kEmptyQueryReply =
    "<nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\"><mCommandType>6</mCommandType>"
    "<mData xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">0</item></mData></data>"
    "</nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// The status line of such an answer and its content type (each line ended).
inline std::string SoapStatusLines(int status)
{
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Type: application/soap+xml; charset=utf-8\r\n", status,
                       status == 200 ? "OK" : "Internal Server Error");
}

// Short attributes, each named apart, so many bytes of them.
inline std::string ShortAttributes(std::size_t bytes)
{
    std::string attributes;
    for (int i = 0; attributes.size() < bytes; ++i)
        attributes += fmt::format(" a{}=\"\"", i);
    return attributes;
}

// A DIME record: its first byte's flags (beside the version), its type's kind, then its options,
// id, type and data, each padded to four bytes; `declared` stands for the data's length when set.
inline std::string DimeRecord(unsigned char flags, unsigned char kind, const std::string& options,
                              const std::string& id, const std::string& type, const std::string& data,
                              std::optional<size_t> declared = std::nullopt)
{
    auto pad = [](std::string field) { return field + std::string((4 - field.size() % 4) % 4, '\0'); };
    auto two = [](size_t value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const size_t length = declared.value_or(data.size());
    std::string record{static_cast<char>(0x08 | flags), static_cast<char>(kind)};
    record += two(options.size()) + two(id.size()) + two(type.size());
    for (const int shift : {24, 16, 8, 0})
        record += static_cast<char>((length >> shift) & 0xFF);
    return record + pad(options) + pad(id) + pad(type) + (declared ? data : pad(data));
}

// Items of arrays `levels` deep, each holding the next twice through references, the last a
// string: a million paths to it at 20 levels, each a copy to what copies the arrays.
inline std::string ArraysEachHoldingTheNextTwice(int levels)
{
    std::string values;
    for (int level = 0; level < levels; ++level)
        values +=
            fmt::format("<item SOAP-ENC:id=\"a{}\" xsi:type=\"norlas:array\"><item SOAP-ENC:ref=\"a{}\"/>"
                        "<item SOAP-ENC:ref=\"a{}\"/></item>",
                        level, level + 1, level + 1);
    return values + fmt::format("<item SOAP-ENC:id=\"a{}\" xsi:type=\"xsd:string\">leaf</item>", levels);
}
