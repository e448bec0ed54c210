/*
 * Declares one strategy class per object kind, each tying a numeric kind code and a display name
 * to the rows, edit rule, filter columns, query and import of that kind. Kinds without a query or
 * import derive from TarvoPlainObjectProperty, which supplies empty versions; the others derive
 * from TarvoObjectProperty and must define them. A caller asks GetProperties for the rows of an
 * item, and the edit flags on them come from IsEditable or from tests made while the rows are
 * built. Kinds with filter columns load them once, in their constructor, and hold no other state.
 */
#pragma once
// The descriptions of the object kinds, one class each; the manager makes one of every class.

#include "common/MessageCatalog.h"
#include "ui/properties/objects/TarvoObjectProperty.h"

// Supplies the two members that each kind must define. It opens no access section, so it has to
// stand below "public:". The name is translated on each call, not stored, and the macro is
// undefined at the end of the header so that it does not reach the files that include it.
#define TARVO_KIND_BASICS(Kind, Name)                                                                        \
    int32_t GetKind() const override                                                                         \
    {                                                                                                        \
        return Kind;                                                                                         \
    }                                                                                                        \
    std::wstring GetDisplayName() const override                                                             \
    {                                                                                                        \
        return TranslateText(Name);                                                                          \
    }

class TarvoObjectPropertyAd : public TarvoPlainObjectProperty
{
public:
    // The code is what ItemOfKind compares with the item's GetType. If the two differ, the kind
    // adds no rows, so a code may change only together with the items that report it.
    TARVO_KIND_BASICS(9, L"Advert");
    TarvoObjectPropertyAd();
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // Every advert row may be edited but "ID": the id is the server's key of the advert.
    bool IsEditable(const std::string& key, const TarvoItem&) const override { return key != "Ad.ItemId"; }

protected:
    // Overridden here and called from the constructor above; the base version does nothing.
    void LoadFilterProperties() override;
};

class TarvoObjectPropertyBinary : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(16, L"Binary");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // Narrows the base rule: check-out and file name are locked, and stage and file type need a
    // privilege each.
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

// Derives from the full base because it runs a query of its own, and therefore has to state the
// missing import itself.
class TarvoObjectPropertyEI : public TarvoObjectProperty
{
public:
    TARVO_KIND_BASICS(6, L"Entity Information");
    TarvoObjectPropertyEI();
    void ApplyFilter(const std::vector<TarvoFilterLine>& lines, NorlaItemsList& list) const override;
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool CanImport() const override { return false; }
    void Import() const override {}
    // Unlike the other rules defined for rows here, channel and stage keys are decided by
    // privileges without asking the base rule.
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;

protected:
    void LoadFilterProperties() override;
};

// Adds nothing to the plain kind: its items show the base rows under the base edit rule.
class TarvoObjectPropertyDepartment : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(14, L"Deparment");
};

class TarvoObjectPropertyFolder : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(10, L"Folder");
    // The empty body also leaves out the base rows, so a folder shows no properties. Without this
    // override it would show them, as a department does.
    void GetProperties(std::vector<TarvoProperty>&, const TarvoItem*) const override {}
};

class TarvoObjectPropertyGroupInstance : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(2, L"Group Instance");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // The copy number depends on another property of the same group, manual numeration, besides
    // its privilege.
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

// The only kind here that offers an import. It has no IsEditable override: GetProperties works out
// the edit flags itself, so a call to IsEditable gets the base answer and not those flags.
class TarvoObjectPropertyLibrary : public TarvoObjectProperty
{
public:
    TARVO_KIND_BASICS(8, L"Library");
    TarvoObjectPropertyLibrary();
    void ApplyFilter(const std::vector<TarvoFilterLine>& lines, NorlaItemsList& list) const override;
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // Depends on the user's privileges, so the answer belongs to the current session and not to
    // the kind.
    bool CanImport() const override;
    void Import() const override;

protected:
    void LoadFilterProperties() override;
};

// Has its own rows and edit rule, while the query and the import stay the empty ones of the plain
// kind.
class TarvoObjectPropertyPage : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(5, L"Page");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

class TarvoObjectPropertyPublication : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(1, L"Publication");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

class TarvoObjectPropertyPublicationInstance : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(3, L"Publication Instance");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
    // Together with the real function objects, one of the two kinds here that answer true; the
    // base answers false.
    bool HasObservations() const override { return true; }
};

class TarvoObjectPropertyRealFunctionObject : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(4, L"Real Function Object");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // Works from a table of keys and privilege codes, where 0 locks a row for everyone.
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
    bool HasObservations() const override { return true; }
};

class TarvoObjectPropertySketch : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(18, L"Sketch");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    // Lets the owner rename a sketch; other keys follow the base rule.
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

// Adds a login row but no edit rule, so the base rule decides for each key.
class TarvoObjectPropertyUser : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(13, L"User");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
};

class TarvoObjectPropertyTask : public TarvoPlainObjectProperty
{
public:
    TARVO_KIND_BASICS(12, L"Task");
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool IsEditable(const std::string& key, const TarvoItem& item) const override;
};

// Like the entity kind, it has filter columns and a query but no import. It declares no edit rule,
// so IsEditable gives the base answer.
class TarvoObjectPropertyDocument : public TarvoObjectProperty
{
public:
    TARVO_KIND_BASICS(7, L"Document");
    // Declared because a kind with filter columns must start the loading from its own constructor.
    TarvoObjectPropertyDocument();
    void ApplyFilter(const std::vector<TarvoFilterLine>& lines, NorlaItemsList& list) const override;
    void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const override;
    bool CanImport() const override { return false; }
    void Import() const override {}

protected:
    void LoadFilterProperties() override;
};

#undef TARVO_KIND_BASICS
