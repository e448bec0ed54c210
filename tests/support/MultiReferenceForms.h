#pragma once
// An envelope as the stand-in server writes it (SOAP 1.2, every value in its place, each typed),
// written again as stacks of other makers write multi-references: every value of a struct's or an
// array's type (an element whose xsi:type is in the norlas namespace) is taken out of its place to
// the Body's level, after the reply, with an id, and its place refers to it. .NET names each such
// value by its type, with no xsi:type, gives the reply an id too and counts its ids "ref-1",
// "ref-2", ... (href="#ref-2"); Axis names each "multiRef", typed. How a form writes its ids and
// references, and in which SOAP version, is the form's.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <fmt/format.h>

struct MultiReferenceForm
{
    bool soap11 = true;
    std::string idAttribute = "id";
    // The attribute that refers, and what its value puts before the id.
    std::string referenceAttribute = "href";
    std::string referencePrefix = "#";
    // The element of a value at the Body's level: empty for the value's type, as .NET names it.
    std::string independentName;
    bool typed = false; // an xsi:type on each value at the Body's level
    bool replyId = true;
    std::string idPrefix = "ref-";
};

// As .NET writes multi-references (the form's defaults), in SOAP 1.1 or in a SOAP 1.2 envelope.
inline MultiReferenceForm DotNetForm(bool soap11)
{
    MultiReferenceForm form;
    form.soap11 = soap11;
    return form;
}

// As Axis writes multi-references: each a "multiRef", typed, ids "id1", "id2", ...
inline MultiReferenceForm AxisForm()
{
    MultiReferenceForm form;
    form.independentName = "multiRef";
    form.typed = true;
    form.replyId = false;
    form.idPrefix = "id";
    return form;
}

// The encoding's own ids (SOAP-ENC:id) in a SOAP 1.2 message, referred to by the attribute given.
inline MultiReferenceForm EncodingReferencesForm(const std::string& referenceAttribute)
{
    MultiReferenceForm form;
    form.soap11 = false;
    form.idAttribute = "SOAP-ENC:id";
    form.referenceAttribute = referenceAttribute;
    form.referencePrefix = "";
    form.typed = true;
    form.replyId = false;
    return form;
}

namespace multi_reference_forms
{
struct Element
{
    std::string name;
    std::string attributes; // as written, each after a blank
    std::string content;    // as written, elements and texts
    bool empty = false;
};

// The value of the attribute in the attributes as written; empty when there is none.
inline std::string AttributeValue(const std::string& attributes, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const size_t at = attributes.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return attributes.substr(from, attributes.find('"', from) - from);
}

// The attributes as written without the one named.
inline std::string WithoutAttribute(const std::string& attributes, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const size_t at = attributes.find(key);
    if (at == std::string::npos)
        return attributes;
    const size_t end = attributes.find('"', at + key.size());
    return attributes.substr(0, at) + attributes.substr(end + 1);
}

// The element whose start tag begins at `at`; `at` is moved past its end.
inline Element ReadElement(const std::string& xml, size_t& at)
{
    Element element;
    size_t i = at + 1;
    while (xml[i] != ' ' && xml[i] != '>' && xml[i] != '/')
        element.name += xml[i++];
    const size_t attributesFrom = i;
    for (char quote = 0; quote != 0 || (xml[i] != '>' && xml[i] != '/'); ++i)
        if (quote == 0 && (xml[i] == '"' || xml[i] == '\''))
            quote = xml[i];
        else if (xml[i] == quote)
            quote = 0;
    element.attributes = xml.substr(attributesFrom, i - attributesFrom);
    if (xml[i] == '/')
    {
        element.empty = true;
        at = xml.find('>', i) + 1;
        return element;
    }
    const size_t contentFrom = i + 1;
    int depth = 1;
    for (size_t tag = xml.find('<', contentFrom);; tag = xml.find('<', tag + 1))
    {
        if (xml[tag + 1] == '/')
        {
            if (--depth == 0)
            {
                element.content = xml.substr(contentFrom, tag - contentFrom);
                at = xml.find('>', tag) + 1;
                return element;
            }
            continue;
        }
        size_t end = xml.find('>', tag);
        if (xml[end - 1] != '/')
            ++depth;
    }
}

class Writer
{
public:
    explicit Writer(const MultiReferenceForm& form) : form_(form) {}

    // The Body's content, its first element the reply.
    std::string Body(const std::string& content)
    {
        std::string written;
        for (size_t at = 0; at < content.size();)
        {
            if (content[at] != '<')
            {
                written += content[at++];
                continue;
            }
            Element reply = ReadElement(content, at);
            const std::string id = form_.replyId ? Id(reply.attributes) : std::string();
            written += "<" + reply.name + reply.attributes + id + ">" + Values(reply.content) + "</" +
                       reply.name + ">";
        }
        // Each value taken out may hold more, taken out after it.
        for (size_t next = 0; next < independents_.size(); ++next)
        {
            Element value = independents_[next];
            const std::string content = Values(value.content);
            written += "<" + value.name + value.attributes + ">" + content + "</" + value.name + ">";
        }
        return written;
    }

private:
    // An id attribute, the next one.
    std::string Id(const std::string&)
    {
        return fmt::format(" {}=\"{}{}\"", form_.idAttribute, form_.idPrefix, ++ids_);
    }

    // The content with each value of a struct's or an array's type taken out.
    std::string Values(const std::string& content)
    {
        std::string written;
        for (size_t at = 0; at < content.size();)
        {
            if (content[at] != '<')
            {
                written += content[at++];
                continue;
            }
            const size_t from = at;
            Element element = ReadElement(content, at);
            const std::string type = AttributeValue(element.attributes, "xsi:type");
            if (!type.starts_with("norlas:"))
            {
                written += element.empty ? content.substr(from, at - from)
                                         : "<" + element.name + element.attributes + ">" +
                                               Values(element.content) + "</" + element.name + ">";
                continue;
            }
            const std::string id = Id(element.attributes);
            const std::string value = AttributeValue(id, form_.idAttribute);
            written += fmt::format("<{} {}=\"{}{}\"/>", element.name, form_.referenceAttribute,
                                   form_.referencePrefix, value);
            Element independent;
            independent.name = form_.independentName.empty() ? type : form_.independentName;
            independent.attributes =
                id + (form_.typed ? element.attributes : WithoutAttribute(element.attributes, "xsi:type"));
            independent.content = element.empty ? std::string() : element.content;
            independents_.push_back(std::move(independent));
        }
        return written;
    }

    const MultiReferenceForm& form_;
    int ids_ = 0;
    std::deque<Element> independents_;
};

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace multi_reference_forms

// The envelope written in the form; unchanged when it has no Body.
inline std::string WrittenWithMultiReferences(std::string envelope, const MultiReferenceForm& form)
{
    using namespace multi_reference_forms;
    const size_t body = envelope.find("<SOAP-ENV:Body");
    const size_t end = envelope.find("</SOAP-ENV:Body>");
    if (body == std::string::npos || end == std::string::npos)
        return envelope;
    const size_t from = envelope.find('>', body) + 1;
    envelope = envelope.substr(0, from) + Writer(form).Body(envelope.substr(from, end - from)) +
               envelope.substr(end);
    if (form.soap11)
    {
        ReplaceAll(envelope, "http://www.w3.org/2003/05/soap-envelope",
                   "http://schemas.xmlsoap.org/soap/envelope/");
        ReplaceAll(envelope, "http://www.w3.org/2003/05/soap-encoding",
                   "http://schemas.xmlsoap.org/soap/encoding/");
    }
    return envelope;
}
