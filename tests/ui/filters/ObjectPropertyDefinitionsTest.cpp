// What the kinds with server filters ask when they are made: their aux-data definitions, in the
// manager's order, added after their fixed filter rows; with the server down only the fixed rows,
// and the failed definitions show the user nothing.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "soap/Commands/SCGetDefAuxDataDocuments.h"
#include "soap/Commands/SCGetDefAuxDataEI.h"
#include "soap/Commands/SCGetDefAuxDataLibraries.h"
#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Collects the filter keys, not the row keys, because only the filter key of an aux-data row
// carries its field id, as in l.AUXDATA_20.
std::vector<std::string> FilterKeysOf(const TarvoObjectProperty& kind)
{
    std::vector<std::string> keys;
    for (const TarvoProperty& row : kind.GetFilterProperties())
        keys.push_back(row.GetFilterKey());
    return keys;
}

// These lists are in display order. They are compared position by position, so moving a fixed
// filter row in a kind means moving it here as well.
const std::vector<std::string> kFixedLibraryKeys{"l.NAME", "l.CHECKEDOUTBY"};
const std::vector<std::string> kFixedDocumentKeys{"t.NAME", "CHECKEDOUT"};
const std::vector<std::string> kFixedEntityKeys{
    "ei.ID",           "ei.NOMBRE",
    "tipo_ei.NOMBRE",  "etapas_ei.NAME",
    "esq.NOMBRE",      "inst_publicaciones.NOMBRE",
    "usuarios.NOMBRE", "cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)",
    "us2.NOMBRE",      "cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)"};

bool StartsWith(const std::vector<std::string>& keys, const std::vector<std::string>& prefix)
{
    // The size is compared first because std::equal takes its length from the prefix and would
    // read past the end of a shorter key list.
    return keys.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), keys.begin());
}

// Runs the checks in a process of its own (the server is stopped there); exit status 0 when they held.
#define EXPECT_IN_FRESH_PROCESS(checks)                                                                      \
    EXPECT_EXIT(std::_Exit((checks)() ? 0 : 1), testing::ExitedWithCode(0), "")

// Writes to stderr and returns the condition in place of using a test assertion: the checks run in
// a child process, and the parent learns of their outcome only through the exit status.
bool Check(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "failed: %s\n", what);
    return condition;
}
} // namespace

class object_property_definitions : public ObjectPropertiesFixture
{
protected:
    void SetUp() override { LogIn(true); }
};

TEST_F(object_property_definitions, LibraryDocumentAndEntityAskTheirDefinitionsInTheManagersOrder)
{
    // Clears the log and the shown messages, so that what is examined below comes from making the
    // three kinds.
    StandInServer().ClearRequests();
    ui_->ClearRecorded();
    // The definitions are requested as each object is constructed, so the order of these three
    // declarations decides the order of the codes expected below: 163 for the library, 174 for the
    // document, 222 for the entity.
    const TarvoObjectPropertyLibrary library;
    const TarvoObjectPropertyDocument document;
    const TarvoObjectPropertyEI entity;

    std::vector<int32_t> asked;
    // Making a kind may send other lookups too, such as the one for the list of users, so only the
    // three definition commands are kept.
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCGetDefAuxDataLibraries::kCode ||
            request.commandType == SCGetDefAuxDataDocuments::kCode ||
            request.commandType == SCGetDefAuxDataEI::kCode)
            asked.push_back(request.commandType);
    EXPECT_EQ(asked, (std::vector<int32_t>{163, 174, 222}));

    // The fixture's offered definitions follow the fixed rows, keyed "<key>_<field>".
    const std::vector<std::string> libraryKeys = FilterKeysOf(library);
    EXPECT_TRUE(StartsWith(libraryKeys, kFixedLibraryKeys));
    // The library has two fixed rows and exactly one offered definition, field 20, so three keys
    // are expected with l.AUXDATA_20 last.
    EXPECT_EQ(libraryKeys.size(), kFixedLibraryKeys.size() + 1);
    EXPECT_EQ(libraryKeys.back(), "l.AUXDATA_20");
    const std::vector<std::string> documentKeys = FilterKeysOf(document);
    EXPECT_TRUE(StartsWith(documentKeys, kFixedDocumentKeys));
    // This loop also passes when there are no document definitions, since it then has nothing to
    // visit. For the entity, a separate size check rules that out.
    for (std::size_t i = kFixedDocumentKeys.size(); i < documentKeys.size(); ++i)
        EXPECT_TRUE(documentKeys[i].starts_with("t.AUXDATA_")) << documentKeys[i];
    const std::vector<std::string> entityKeys = FilterKeysOf(entity);
    EXPECT_TRUE(StartsWith(entityKeys, kFixedEntityKeys));
    EXPECT_GT(entityKeys.size(), kFixedEntityKeys.size()) << "the fixture defines entity data";
    for (std::size_t i = kFixedEntityKeys.size(); i < entityKeys.size(); ++i)
        EXPECT_TRUE(entityKeys[i].starts_with("ei.AUXDATA_")) << entityKeys[i];
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(object_property_definitions, WithTheServerDownOnlyTheFixedRowsAndTheDefinitionsShowNothing)
{
    // In this style the child starts the test program afresh and runs this test up to the
    // statement below, so it has its own fixture and server, and the threads already running here
    // are not caught halfway by a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_IN_FRESH_PROCESS(
        [this]
        {
            // Only the child's server stops. The parent's goes on serving the tests that follow.
            StandInServer().Stop();
            // Makes all three kinds anew at each call, so each call asks for the definitions
            // again. The first list that differs ends the chain, and Check names it on stderr.
            const auto fixedOnly = []
            {
                const TarvoObjectPropertyLibrary library;
                const TarvoObjectPropertyDocument document;
                const TarvoObjectPropertyEI entity;
                return Check(FilterKeysOf(library) == kFixedLibraryKeys, "library rows") &&
                       Check(FilterKeysOf(document) == kFixedDocumentKeys, "document rows") &&
                       Check(FilterKeysOf(entity) == kFixedEntityKeys, "entity rows");
            };
            // The library's "Checked Out By" row lists the users: that shared lookup shows its
            // own first failure, once, as it does wherever it is first used.
            ui_->ClearRecorded();
            // Two rounds are needed to tell the failures apart. The first may show the users
            // lookup's one message; the second repeats the definition requests with that message
            // already spent, so anything shown then would come from the definitions.
            const bool first = fixedOnly();
            const auto shownFirst = ui_->GetRecorded();
            ui_->ClearRecorded();
            const bool again = fixedOnly();
            // Prints whatever the second round showed, since a bare exit status would not tell
            // which message was unexpected.
            for (const host::RecordedUI& shown : ui_->GetRecorded())
                std::fprintf(stderr, "shown: %s %ls\n", shown.kind.c_str(), shown.text.c_str());
            // The size is tested again before the text is read, so shownFirst[0] is touched only
            // when exactly one message was recorded.
            return first && again && Check(shownFirst.size() == 1, "the users lookup's failure alone") &&
                   Check(shownFirst.size() == 1 &&
                             shownFirst[0].text.find(L"Connection refused") != std::wstring::npos,
                         "a connection failure") &&
                   Check(ui_->GetRecorded().empty(), "the definitions show nothing");
        });
}
