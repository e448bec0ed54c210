/*
 * Checks how an exception is turned into the text that describes it and what it carries when
 * thrown with a source location. Expected texts are compared whole, so the order of lines and the
 * absence of optional ones are both fixed. Some cases throw through ThrowWithLocation and describe
 * what was caught; others describe an object that was never thrown, with its site set by hand or
 * not at all. The remaining tests cover the thrown object's fields, wide messages that cannot be
 * converted, and the names given to numeric error codes.
 */
#include "common/NorlaException.h"

#include <climits>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>
#include <utf8.h>

namespace
{
// Throws through ThrowWithLocation and returns what the boundary would describe.
template <class E>
std::string DescribeThrown(E exception, const std::source_location* location)
{
    try
    {
        ThrowWithLocation(std::move(exception), location);
    }
    catch (const std::exception& caught)
    {
        // The reference is to the base class, so the class name in the text has to come from the
        // object's dynamic type.
        return DescribeException(caught);
    }
}
} // namespace

TEST(DescribeException, WritesTheSpecifiedLines)
{
    const std::source_location here = std::source_location::current();
    // The line number is that of the statement initializing `here`, not of the throw inside
    // DescribeThrown, because the location is handed over by pointer.
    const std::string site = std::string("throw_site: ") + here.file_name() + ":" +
                             std::to_string(here.line()) + " in " + here.function_name();
    struct Case
    {
        const char* name;
        std::function<std::string()> describe;
        std::string expected;
    };
    // Each case holds a callable, so its exception is built and described only when the loop
    // reaches it. A part with nothing to show drops its whole line: ERR_TIMEOUT without a message
    // goes straight from the class name to error_code.
    const Case cases[] = {
        {"soap exception with code, message and site",
         [&] { return DescribeThrown(NorlaSoapException(ERR_ERROR_INTERNO, std::string("boom")), &here); },
         "exception: NorlaSoapException\nwhat(): boom\nerror_code: 36 (ERR_ERROR_INTERNO)\n" + site},
        {"code alone has no message line", [] { return DescribeException(NorlaSoapException(ERR_TIMEOUT)); },
         "exception: NorlaSoapException\nerror_code: 33 (ERR_TIMEOUT)"},
        {"never thrown: no site line", [] { return DescribeException(NorlaException(L"caf\u00e9")); },
         "exception: NorlaException\nwhat(): caf\xC3\xA9"},
        {"null location: no site line", [] { return DescribeThrown(NorlaException("x"), nullptr); },
         "exception: NorlaException\nwhat(): x"},
        {"line 0 with a file: no site line",
         []
         {
             NorlaException e("x");
             e.SetThrowSite("file.cpp", 0, "f");
             return DescribeException(e);
         },
         "exception: NorlaException\nwhat(): x"},
        {"site without function",
         []
         {
             // A null function drops only the " in ..." ending, and file and line stay.
             NorlaAIException e("ai");
             e.SetThrowSite("file.cpp", 12, nullptr);
             return DescribeException(e);
         },
         "exception: NorlaAIException\nwhat(): ai\nthrow_site: file.cpp:12"},
        {"additional text",
         []
         {
             NorlaImportImageException e(L"image");
             e.SetAdditional("more");
             return DescribeException(e);
         },
         "exception: NorlaImportImageException\nwhat(): image\nadditional: more"},
        {"negative and unknown code",
         []
         { return DescribeException(NorlaSoapException(static_cast<SCErrorTypes>(-1), std::string("m"))); },
         "exception: NorlaSoapException\nwhat(): m\nerror_code: -1 (SCErrorTypes(Unknown))"},
        {"standard exception", [] { return DescribeException(std::runtime_error("plain")); },
         "exception: std::runtime_error\nwhat(): plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.describe(), c.expected) << c.name;
}

TEST(ThrowWithLocation, ThrowsTheOwnClassWithSiteAndCopiesEverything)
{
    const std::source_location here = std::source_location::current();
    NorlaSoapException original(ERR_SESSION, L"wide");
    original.SetAdditional("extra");
    try
    {
        ThrowWithLocation(original, &here);
    }
    catch (const NorlaException& caught) // caught through the base, still the derived class
    {
        // The cast would also accept a class derived further; the typeid comparison below pins the
        // exact class.
        EXPECT_NE(dynamic_cast<const NorlaSoapException*>(&caught), nullptr);
        EXPECT_EQ(std::string(typeid(caught).name()), typeid(NorlaSoapException).name());
        ASSERT_TRUE(caught.Code());
        EXPECT_EQ(*caught.Code(), ERR_SESSION);
        EXPECT_EQ(caught.Additional(), "extra");
        EXPECT_STREQ(caught.what(), "wide");
        // EXPECT_EQ on C strings compares addresses, so an equal copy of the file name would fail
        // here.
        EXPECT_EQ(caught.ThrowFile(), here.file_name()); // shared, not copied
        EXPECT_EQ(caught.ThrowLine(), static_cast<int32_t>(here.line()));
        EXPECT_EQ(caught.ThrowFunction(), here.function_name());
    }
    try
    {
        ThrowWithLocation(NorlaException("null"), nullptr);
    }
    catch (const NorlaException& caught)
    {
        // Without a location the file is an empty string, not null.
        EXPECT_STREQ(caught.ThrowFile(), "");
        EXPECT_EQ(caught.ThrowLine(), 0);
    }
}

TEST(NorlaException, InvalidWideMessageFailsInTheConstructor)
{
    // 0xD800 is a lone surrogate, which has no valid UTF-8 form.
    const std::wstring bad(1, static_cast<wchar_t>(0xD800));
    EXPECT_THROW(NorlaException{bad}, utf8::invalid_code_point);
    EXPECT_THROW((NorlaSoapException{ERR_SOAP, bad}), utf8::invalid_code_point);
}

TEST(GetErrorTypeName, NamesKnownCodesOnly)
{
    // 70 is the highest named code and 71 the first past it.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "ERR_NOERROR"},
        {36, "ERR_ERROR_INTERNO"},
        {43, "ERR_LOGIN"},
        {46, "ERR_VERSION"},
        {69, "ERR_VERSION_NOUPDATE"},
        {70, "ERR_ULTIMO"},
        {71, "SCErrorTypes(Unknown)"},
        {-1, "SCErrorTypes(Unknown)"},
        {INT_MIN, "SCErrorTypes(Unknown)"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(GetErrorTypeName(code), name) << code;
    EXPECT_STRNE(GetErrorTypeName(44), "SCErrorTypes(Unknown)");
    EXPECT_STRNE(GetErrorTypeName(45), "SCErrorTypes(Unknown)");
    EXPECT_EQ(fmt::format("{}", ERR_ERROR_INTERNO), "ERR_ERROR_INTERNO(36)");
}
