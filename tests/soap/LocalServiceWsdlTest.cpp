// The build writes the WSDL of the plug-in's own service: a companion application's developer
// generates a client from it with the SOAP toolkit.
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(LocalServiceWsdl, NamesTheServiceAtItsLoopbackAddressAndAClientCanBeGeneratedFromIt)
{
    const std::string wsdl = ReadWholeFile(TARVO_LOCAL_SERVICE_WSDL);
    EXPECT_NE(wsdl.find("location=\"http://127.0.0.1:" + std::to_string(TARVO_LOCAL_SERVICE_PORT) + "\""),
              std::string::npos);
    for (const char* operation : {"\"Command\"", "\"InicioCliente\"", "\"LoginInDesignUserID\""})
        EXPECT_NE(wsdl.find(std::string("<operation name=") + operation), std::string::npos) << operation;

    TempFolder folder;
    const ProgramResult generated = RunChildProgram(
        {"/usr/bin/wsdl2h", "-o", (folder / "client.h").string(), TARVO_LOCAL_SERVICE_WSDL}, folder.Path());
    ASSERT_EQ(generated.status, 0) << generated.err;
    const std::string client = ReadWholeFile(folder / "client.h");
    for (const char* declared :
         {"RetirarPagina-Request", "DepositarPagina-Request", "GetInfoCurDoc-Response"})
        EXPECT_NE(client.find(declared), std::string::npos) << declared;
}
