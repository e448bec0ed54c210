#pragma once
// One text converted between the program's wide text and the XML library's UTF-16 (XMLCh).

#include <string>

#include <xercesc/util/XercesDefs.hpp>

class NorlaXMLChConv
{
public:
    // Wide to UTF-16; surrogate pairs for characters above U+FFFF. A null pointer, or a value
    // that is no Unicode scalar value, gives the empty text.
    explicit NorlaXMLChConv(const std::wstring& text);
    explicit NorlaXMLChConv(const wchar_t* text);
    // Narrow text through the XML library's local-code-page transcoder (needs the library initialised).
    explicit NorlaXMLChConv(const char* text);
    // UTF-16 to wide; a null pointer, or a lone surrogate, gives the empty text.
    explicit NorlaXMLChConv(const XMLCh* text);
    virtual ~NorlaXMLChConv() = default;

    // The process's shared "ucs4" transcoder of the XML library, made after the library is
    // initialised and deleted before it terminates. Without an initialised library, or when the
    // library's transcoding service fails, there is none. The conversions above do not need it:
    // they convert by code, so any thread may convert at any time, also before the load and after
    // the unload.
    static void InitTranscoder();
    static void ReleaseTranscoder();
    static bool HasTranscoder();

    const XMLCh* GetXMLCh() const { return xml_.c_str(); }
    const wchar_t* GetWide() const { return wide_.c_str(); }
    std::size_t GetLength() const { return xml_.size(); }

private:
    std::u16string xml_;
    std::wstring wide_;
};
