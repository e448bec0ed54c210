#pragma once
// One queryable property of an object kind: its column, label and value type. A choice field
// knows which lookup list supplies its choices and reads it when asked.

#include <cstdint>
#include <map>
#include <string>

// The value type of a query field.
enum TarvoQueryFieldType : int32_t
{
    kQueryFieldString = 0,
    kQueryFieldInteger = 1,
    kQueryFieldChoice = 2,
    kQueryFieldBool = 3,
    kQueryFieldDate = 4,
};

class TarvoCQueryField
{
public:
    TarvoCQueryField(int32_t column, int32_t type, std::wstring label)
        : column_(column), type_(type), label_(std::move(label))
    {
    }
    virtual ~TarvoCQueryField() = default;

    // Adds the field's choices to the map (same ids are overwritten).
    virtual void FillChoices(std::map<int32_t, std::wstring>& choices) const { (void)choices; }

    int32_t GetColumn() const { return column_; }
    int32_t GetType() const { return type_; }
    std::wstring GetLabel() const { return label_; }

private:
    int32_t column_;
    int32_t type_;
    std::wstring label_;
};

class TarvoCQueryFieldString : public TarvoCQueryField
{
public:
    TarvoCQueryFieldString(int32_t column, std::wstring label)
        : TarvoCQueryField(column, kQueryFieldString, std::move(label))
    {
    }
};

class TarvoCQueryFieldInteger : public TarvoCQueryField
{
public:
    TarvoCQueryFieldInteger(int32_t column, std::wstring label)
        : TarvoCQueryField(column, kQueryFieldInteger, std::move(label))
    {
    }
};

// An integer field holding an object id (the object's own or a related object's).
class TarvoCQueryFieldKey : public TarvoCQueryFieldInteger
{
public:
    using TarvoCQueryFieldInteger::TarvoCQueryFieldInteger;
};

class TarvoCQueryFieldBool : public TarvoCQueryField
{
public:
    TarvoCQueryFieldBool(int32_t column, std::wstring label)
        : TarvoCQueryField(column, kQueryFieldBool, std::move(label))
    {
    }
};

class TarvoCQueryFieldDate : public TarvoCQueryField
{
public:
    TarvoCQueryFieldDate(int32_t column, std::wstring label)
        : TarvoCQueryField(column, kQueryFieldDate, std::move(label))
    {
    }
};

// Choice sources: which lookup list a choice field reads.
enum TarvoQueryChoiceSource : int32_t
{
    kChoiceGroupInstStages = 0,
    kChoiceInstPubStages = 1,
    kChoiceNone2 = 2,
    kChoiceSchemas = 3,
    kChoiceNone4 = 4,
    kChoiceObjFuncClasses = 5,
    kChoiceNone6 = 6,
    kChoicePageStages = 7,
    kChoiceEiStages = 8,
    kChoiceUsers = 9,
    kChoiceEiTypes = 10,
    kChoiceActions = 11,
    kChoiceDepartments = 12,
    kChoiceBinaryFileTypes = 13,
    kChoiceInstPubAuxList = 14,
    kChoiceBinaryAuxList = 15,
    kChoiceTaskAccepted = 16,
    kChoiceBinaryStages = 17,
    kChoiceInks = 18,
};

class TarvoCQueryFieldChoice : public TarvoCQueryField
{
public:
    // `sourceArgument` is the aux-data choice list for the sources 14 and 15, else 0.
    TarvoCQueryFieldChoice(int32_t column, std::wstring label, int32_t choiceSource, int32_t sourceArgument)
        : TarvoCQueryField(column, kQueryFieldChoice, std::move(label)), sourceArgument_(sourceArgument),
          choiceSource_(choiceSource)
    {
    }

    void FillChoices(std::map<int32_t, std::wstring>& choices) const override;
    int32_t GetChoiceSource() const { return choiceSource_; }

private:
    int32_t sourceArgument_;
    int32_t choiceSource_;
};
