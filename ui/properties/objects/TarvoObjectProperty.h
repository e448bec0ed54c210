#pragma once
// The description of one kind of server object: the property rows an item of the kind shows
// with their edit rights, the filterable columns and the server query they run, the import the
// kind offers, and its display name. Stateless strategies, one per kind, kept by
// TarvoObjectPropertyMgr.

#include "ui/properties/TarvoProperty.h"
#include "ui/properties/objects/TarvoFilterLine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/items/TarvoItem.h"

class NorlaItemsList;
class SoapOperation;
struct norlas__array;

class TarvoObjectProperty
{
public:
    TarvoObjectProperty() = default;
    TarvoObjectProperty(const TarvoObjectProperty&) = delete;
    TarvoObjectProperty& operator=(const TarvoObjectProperty&) = delete;
    virtual ~TarvoObjectProperty() = default;

    virtual int32_t GetKind() const = 0;
    virtual std::wstring GetDisplayName() const = 0;
    // Runs the kind's filtered server query into the list; kinds without one leave it alone.
    virtual void ApplyFilter(const std::vector<TarvoFilterLine>& lines, NorlaItemsList& list) const = 0;
    // Appends the rows of the item (the base rows here).
    virtual void GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const;
    virtual bool CanImport() const = 0;
    virtual void Import() const = 0;
    virtual bool IsEditable(const std::string& key, const TarvoItem& item) const;
    virtual bool HasObservations() const { return false; }

    const std::vector<TarvoProperty>& GetFilterProperties() const { return filterProperties_; }

    // The base edit rule on its own, for kinds that add to it.
    static bool BaseIsEditable(const std::string& key, const TarvoItem& item);

protected:
    // Filled only by the constructors of the kinds with filter properties.
    virtual void LoadFilterProperties() {}
    void AddFilterProperty(const TarvoProperty& property) { filterProperties_.push_back(property); }
    // One filter row per filterable aux-data definition the command answers (no error shown;
    // without an answer none).
    void LoadAuxDataFilterProperties(SoapOperation& definitions, const std::string& key);
    // Clears the list and fills it with the objects the command answers for the lines.
    static void RunFilterQuery(SoapOperation& command, const std::vector<TarvoFilterLine>& lines,
                               NorlaItemsList& list);
    // One row per shown aux-data record of the item's extra properties; `key` empty gives the
    // base key (type key, ".AuxData" and the field id), else the same key for all. `editable`
    // decides per row from the key and the record's own editable flag.
    template <class EditRule>
    static void AppendAuxDataRows(std::vector<TarvoProperty>& rows, const TarvoItem& item,
                                  const std::string& key, EditRule editable);

private:
    static void
    AppendAuxDataRowsWith(std::vector<TarvoProperty>& rows, const TarvoItem& item, const std::string& key,
                          bool (*editable)(const void* rule, const std::string& key, bool recordFlag),
                          const void* rule);

    std::vector<TarvoProperty> filterProperties_;
};

template <class EditRule>
void TarvoObjectProperty::AppendAuxDataRows(std::vector<TarvoProperty>& rows, const TarvoItem& item,
                                            const std::string& key, EditRule editable)
{
    AppendAuxDataRowsWith(
        rows, item, key,
        [](const void* rule, const std::string& rowKey, bool recordFlag)
        { return (*static_cast<const EditRule*>(rule))(rowKey, recordFlag); },
        &editable);
}

// A kind whose rows are the base rows and which offers no query and no import.
class TarvoPlainObjectProperty : public TarvoObjectProperty
{
public:
    void ApplyFilter(const std::vector<TarvoFilterLine>&, NorlaItemsList&) const override {}
    bool CanImport() const override { return false; }
    void Import() const override {}
};

// The item as its kind's class when it is of that class and kind code, else null.
template <class T>
const T* ItemOfKind(const TarvoItem* item, int32_t kind)
{
    const auto* typed = dynamic_cast<const T*>(item);
    return typed != nullptr && item->GetType() == kind ? typed : nullptr;
}

// The privilege a keyed edit rule names for the key: the channel rows' code for keys under the
// channel prefix, the table's entry (0: never editable) for its keys, nothing for other keys.
std::optional<int32_t> KeyedPrivilege(const std::map<std::string, int32_t>& rules, const std::string& key,
                                      const std::string& channelPrefix);

// The prefix of an item's property keys: its kind's name, except "Ei" for information entities.
std::string PropertyTypeKey(const TarvoItem& item);

// Short forms for building rows: the label translated, inline, not reloading.
TarvoPropertyRow ItemRow(int32_t type, const wchar_t* label, const std::string& key, bool editable);
TarvoProperty TextRow(const wchar_t* label, const std::string& key, bool editable, const std::wstring& value,
                      bool isInline = true);
TarvoProperty IntRow(const wchar_t* label, const std::string& key, bool editable, int32_t value);
TarvoProperty BoolRow(const wchar_t* label, const std::string& key, bool editable, bool value);
TarvoProperty DateRow(const wchar_t* label, const std::string& key, bool editable, const std::string& value);
TarvoProperty ListRow(const TarvoProperty::Choices& choices, const wchar_t* label, const std::string& key,
                      bool editable, int32_t value, bool reload = false);
// A filter row of a fixed column: editable, inline, no value.
TarvoProperty FilterRow(int32_t type, const wchar_t* label, const std::string& key);
