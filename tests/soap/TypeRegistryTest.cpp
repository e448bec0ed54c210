// The generated registry: objects by type number, the derived class an xsi:type name selects,
// the inheritance table, and registration with the context.
#include "tests/soap/SoapTestSupport.h"

#include <cctype>

#include <gtest/gtest.h>

namespace
{
// The type number asked for, the xsi:type name given with it, and the type number the object must
// then report.
struct Selection
{
    long base;
    const char* name;
    long made;
};

// Has to stay in the namespace of Selection, where GoogleTest finds it by argument-dependent
// lookup. A null name is replaced because streaming a null character pointer is undefined.
void PrintTo(const Selection& s, std::ostream* out)
{
    *out << s.base << " " << (s.name != nullptr ? s.name : "(no name)") << " -> " << s.made;
}

class RegistrySelectionTest : public testing::TestWithParam<Selection>
{
};
} // namespace

TEST_P(RegistrySelectionTest, NameChoosesTheDerivedClass)
{
    TestSoapContext context;
    // No message is read here to bind the prefixes, and the names under test are prefixed.
    context.BindPrefixes();
    size_t size = 0;
    void* object =
        soap_instantiate(context.soap, static_cast<int>(GetParam().base), GetParam().name, nullptr, &size);
    ASSERT_NE(object, nullptr);
    long made = 0;
    // The registry returns a void pointer, so the object must be cast to the root of its own
    // hierarchy before soap_type can be called. That call is virtual and reports the class really
    // made, not the one asked for.
    if (GetParam().base == SOAP_TYPE_xsd__anyType || GetParam().base == SOAP_TYPE_xsd__anySimpleType)
        made = static_cast<xsd__anyType*>(object)->soap_type();
    else if (GetParam().base == SOAP_TYPE_mkivra__Command_Request)
        made = static_cast<mkivra__Command_Request*>(object)->soap_type();
    else
        made = static_cast<mkivra__Command_Response*>(object)->soap_type();
    EXPECT_EQ(made, GetParam().made);
    // A name that selects nothing is no error: the base class is made and the context stays clean
    // of errors.
    EXPECT_EQ(context.soap->error, SOAP_OK);
}

// A name counts only if its class derives from the base asked for. So "norlas:array" gives an
// array under xsd__anyType but a plain xsd__anySimpleType under that base, and a Request name
// under the Response base gives the base Response. An unknown name or a null one falls back in the
// same way.
INSTANTIATE_TEST_SUITE_P(
    Names, RegistrySelectionTest,
    testing::Values(Selection{SOAP_TYPE_xsd__anyType, "xsd:int", SOAP_TYPE_xsd__int_},
                    Selection{SOAP_TYPE_xsd__anyType, "xsd:anySimpleType", SOAP_TYPE_xsd__anySimpleType},
                    Selection{SOAP_TYPE_xsd__anyType, "xsd:base64Binary", SOAP_TYPE_xsd__base64Binary_},
                    Selection{SOAP_TYPE_xsd__anyType, "norlas:empty", SOAP_TYPE_norlas__empty},
                    Selection{SOAP_TYPE_xsd__anyType, "norlas:attachedDataFile",
                              SOAP_TYPE_norlas__attachedDataFile},
                    Selection{SOAP_TYPE_xsd__anyType, "norlas:array", SOAP_TYPE_norlas__array},
                    Selection{SOAP_TYPE_xsd__anyType, "norlas:Data", SOAP_TYPE_xsd__anyType},
                    Selection{SOAP_TYPE_xsd__anyType, "xsd:long", SOAP_TYPE_xsd__anyType},
                    Selection{SOAP_TYPE_xsd__anyType, nullptr, SOAP_TYPE_xsd__anyType},
                    Selection{SOAP_TYPE_xsd__anySimpleType, "xsd:time", SOAP_TYPE_xsd__time_},
                    Selection{SOAP_TYPE_xsd__anySimpleType, "norlas:array", SOAP_TYPE_xsd__anySimpleType},
                    Selection{SOAP_TYPE_mkivra__Command_Request, "mkivra:DepositarPagina-Request",
                              SOAP_TYPE_mkivra__DepositarPagina_Request},
                    Selection{SOAP_TYPE_mkivra__Command_Request, "mkivra:BookInDesign-Request",
                              SOAP_TYPE_mkivra__BookInDesign_Request},
                    Selection{SOAP_TYPE_mkivra__Command_Request, "mkivra:NoSuch-Request",
                              SOAP_TYPE_mkivra__Command_Request},
                    Selection{SOAP_TYPE_mkivra__Command_Response, "mkivra:LoginInDesignUserID-Response",
                              SOAP_TYPE_mkivra__LoginInDesignUserID_Response},
                    Selection{SOAP_TYPE_mkivra__Command_Response, "mkivra:RetirarPagina-Request",
                              SOAP_TYPE_mkivra__Command_Response}),
    [](const testing::TestParamInfo<Selection>& info)
    {
        // The base number keeps names apart when one xsi:type appears under two bases, as
        // "norlas:array" does.
        std::string name =
            std::to_string(info.param.base) + "_" + (info.param.name ? info.param.name : "none");
        // GoogleTest rejects the colons and hyphens, so "xsd:int" ends as "xsd_int" after the
        // number. The cast is needed because isalnum is undefined for negative values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TypeRegistry, InheritanceTable)
{
    // The derived type comes first and the base second. The relation reaches past the direct
    // parent, runs one way only, and does not hold between a type and itself.
    EXPECT_TRUE(soap_fbase(SOAP_TYPE_xsd__int_, SOAP_TYPE_xsd__anyType));
    EXPECT_TRUE(soap_fbase(SOAP_TYPE_xsd__int_, SOAP_TYPE_xsd__anySimpleType));
    EXPECT_FALSE(soap_fbase(SOAP_TYPE_xsd__anyType, SOAP_TYPE_xsd__int_));
    EXPECT_FALSE(soap_fbase(SOAP_TYPE_xsd__int_, SOAP_TYPE_xsd__int_));
    EXPECT_TRUE(soap_fbase(SOAP_TYPE_norlas__array, SOAP_TYPE_xsd__anyType));
    EXPECT_FALSE(soap_fbase(SOAP_TYPE_xsd__base64Binary_, SOAP_TYPE_xsd__anySimpleType));
    EXPECT_TRUE(soap_fbase(SOAP_TYPE_mkivra__AreYouReady_Request, SOAP_TYPE_mkivra__Command_Request));
    EXPECT_TRUE(
        soap_fbase(SOAP_TYPE_mkivra__LoginInDesignUserID_Response, SOAP_TYPE_mkivra__Command_Response));
    EXPECT_FALSE(soap_fbase(SOAP_TYPE_norlas__CRequest, SOAP_TYPE_xsd__anyType));
}

TEST(TypeRegistry, AllocationCountsAndRegistration)
{
    TestSoapContext context;
    context.BindPrefixes();
    size_t size = 0;
    // A count of 3 makes an array, and the size reported is that of the whole array in bytes. A
    // count of -1, used further down, makes a single object.
    xsd__int_* three = soap_instantiate_xsd__int_(context.soap, 3, nullptr, nullptr, &size);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(size, 3 * sizeof(xsd__int_));
    // The newest allocation heads the context's list. One entry stands for the whole array, with
    // its count, which the context needs to free it as an array.
    ASSERT_NE(context.soap->clist, nullptr);
    EXPECT_EQ(context.soap->clist->ptr, static_cast<void*>(three));
    EXPECT_EQ(context.soap->clist->type, SOAP_TYPE_xsd__int_);
    EXPECT_EQ(context.soap->clist->size, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three[i].soap, context.soap);

    // Without a context no list owns the object, so the caller must delete it, and as a single
    // object rather than an array.
    xsd__int_* loose = soap_new_xsd__int_(nullptr, -1);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->soap, nullptr);
    delete loose;

    // An unregistered type number gives null but sets no error, so callers have to check the
    // pointer.
    EXPECT_EQ(soap_instantiate(context.soap, 99999, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(context.soap->error, SOAP_OK);
}

TEST(TypeRegistry, AllocatorsConstructWhileReadersReset)
{
    TestSoapContext context;
    context.BindPrefixes();
    // The constructor's values and those of soap_default differ. The success code starts at -1 and
    // is reset to 0, so an element absent from a message reads as 0, not as the constructor's -1.
    auto* retirar = soap_new_mkivra__RetirarPagina_Response(context.soap, -1);
    EXPECT_EQ(retirar->m_nSuccess, -1);
    EXPECT_EQ(retirar->m_Hwnd, 0);
    retirar->soap_default(context.soap);
    EXPECT_EQ(retirar->m_nSuccess, 0);

    auto* depositar = soap_new_mkivra__DepositarPagina_Request(context.soap, -1);
    EXPECT_EQ(depositar->m_IDPag, -1);
    // Both checkout flags start true and the reset turns the layout one false, so a request built
    // in code and one read from a message without these elements do not mean the same.
    EXPECT_TRUE(depositar->m_CheckoutLayout);
    EXPECT_TRUE(depositar->m_CheckoutContent);
    EXPECT_FALSE(depositar->m_Revision);
    depositar->soap_default(context.soap);
    EXPECT_EQ(depositar->m_IDPag, 0);
    EXPECT_FALSE(depositar->m_CheckoutLayout);

    // Built without a context, this one shows the constructor's values alone; the next request is
    // reset first and loses the true flag.
    norlas__CRequest constructed;
    EXPECT_TRUE(constructed.mSessionNeeded);
    EXPECT_EQ(constructed.mParams, nullptr);
    auto* request = soap_new_norlas__CRequest(context.soap, -1);
    request->soap_default(context.soap);
    EXPECT_FALSE(request->mSessionNeeded);
}
