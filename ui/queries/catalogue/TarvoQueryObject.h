#pragma once
// What the query engine knows of one kind of server object: its query fields by column. Most
// kinds have one fixed object with built-in fields; function objects, publication-instance aux
// data and binary aux data have one object per server-defined variant (the sub-kind id).

#include "ui/queries/catalogue/TarvoQueryField.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TarvoCQueryObject
{
public:
    explicit TarvoCQueryObject(int32_t objectKind) : objectKind_(objectKind) {}
    virtual ~TarvoCQueryObject() = default;
    TarvoCQueryObject(const TarvoCQueryObject&) = delete;
    TarvoCQueryObject& operator=(const TarvoCQueryObject&) = delete;

    virtual std::wstring GetName() const { return {}; }
    virtual int32_t GetSubKindId() const { return 0; }

    int32_t GetObjectKind() const { return objectKind_; }
    // Takes ownership; replaces a field of the same column.
    void AddField(TarvoCQueryField* field);
    const TarvoCQueryField* FindField(int32_t column) const;

    // How a field of a built-in table is made.
    enum class FieldClass
    {
        Key,
        Integer,
        String,
        Bool,
        Date,
        Choice,
    };
    struct FieldSpec
    {
        int32_t column;
        const wchar_t* label; // translated when made
        FieldClass fieldClass;
        int32_t choiceSource = 0;
    };
    template <std::size_t N>
    void AddFields(const FieldSpec (&table)[N])
    {
        for (const FieldSpec& spec : table)
            AddSpec(spec);
    }
    void AddSpec(const FieldSpec& spec);
    // A field of the server's aux-data type code; binary aux data read code 8 as text.
    void AddAuxDataField(int32_t column, int32_t typeCode, const std::wstring& label, int32_t listId,
                         int32_t choiceSource);

private:
    int32_t objectKind_;
    std::map<int32_t, std::unique_ptr<TarvoCQueryField>> fields_;
};

// A fixed query object: its kind, its translated name and its built-in fields.
class TarvoCQueryObjectFixed : public TarvoCQueryObject
{
public:
    TarvoCQueryObjectFixed(int32_t objectKind, const wchar_t* name)
        : TarvoCQueryObject(objectKind), name_(name)
    {
    }
    std::wstring GetName() const override;

private:
    const wchar_t* name_;
};

#define TARVO_FIXED_QUERY_OBJECT(Class)                                                                      \
    class Class : public TarvoCQueryObjectFixed                                                              \
    {                                                                                                        \
    public:                                                                                                  \
        Class();                                                                                             \
    };
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectPublication)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectInstanceGroup)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectInstPub)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectPage)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectEi)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectDocument)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectLibrary)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectFolder)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectPageADelete)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectTask)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectUser)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectDepartment)
TARVO_FIXED_QUERY_OBJECT(TarvoCQueryObjectBinary)
#undef TARVO_FIXED_QUERY_OBJECT

// A query object of one server-defined variant: a name and its id.
class TarvoCQueryObjectVariant : public TarvoCQueryObject
{
public:
    TarvoCQueryObjectVariant(int32_t objectKind, std::wstring name, int32_t id)
        : TarvoCQueryObject(objectKind), name_(std::move(name)), id_(id)
    {
    }
    int32_t GetSubKindId() const override { return id_; }

protected:
    const std::wstring& StoredName() const { return name_; }

private:
    std::wstring name_;
    int32_t id_;
};

// Function objects of one type; the fields are the same for every type.
class TarvoCQueryObjectObjFunc : public TarvoCQueryObjectVariant
{
public:
    TarvoCQueryObjectObjFunc(std::wstring name, int32_t typeId);
    std::wstring GetName() const override { return StoredName(); }
};

// Aux data of the publication instances of one workflow; fields from the server.
class TarvoCQueryObjectAuxDataInstPub : public TarvoCQueryObjectVariant
{
public:
    TarvoCQueryObjectAuxDataInstPub(std::wstring name, int32_t workflowId);
    std::wstring GetName() const override;
};

// Aux data of the binaries of one file type; fields from the server.
class TarvoCQueryObjectAuxDataBinary : public TarvoCQueryObjectVariant
{
public:
    TarvoCQueryObjectAuxDataBinary(std::wstring name, int32_t fileTypeId);
    // "BT " and the name's extension upper-cased (the whole name without a ".").
    std::wstring GetName() const override;
};
