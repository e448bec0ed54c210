#pragma once
// A stored query's definition, fetched for one run: which kind of object it returns and which
// values the user supplies. It finds the parameter markers of a condition query ("$CS", "V?n",
// "?n") or reads a direct query's parameter records, makes one parameter per value, and fills
// them from a preset text or through the parameters dialog.

#include "ui/queries/TarvoQueryParameter.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class SDQuery;

// One row of the server's query list.
class TarvoQueryDefinition
{
public:
    TarvoQueryDefinition() = default;
    explicit TarvoQueryDefinition(const SDQuery& record);
    virtual ~TarvoQueryDefinition() = default;
    TarvoQueryDefinition(const TarvoQueryDefinition&) = default;
    TarvoQueryDefinition& operator=(const TarvoQueryDefinition&) = default;

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0, item3 = 0, item4 = 0;
    bool item7 = false, item8 = false;
};

class TarvoQuery
{
public:
    // One condition line, its ten items in record order.
    class QueryDefLine
    {
    public:
        virtual ~QueryDefLine() = default;
        int32_t first = 0, second = 0;
        std::wstring firstText;
        int32_t objectKind = 0, subKindId = 0, column = 0, third = 0;
        std::wstring firstValue, secondValue, lastText;
    };
    struct DirectParameter
    {
        int32_t number = 0;
        std::wstring label;
        int32_t fieldType = 0;
        int32_t objectKind = 0;
        int32_t column = 0;
    };

    // Fetches and analyses the definition; a failed fetch leaves an empty query (the call
    // wrapper has shown the error).
    explicit TarvoQuery(int32_t queryId);
    virtual ~TarvoQuery();
    TarvoQuery(const TarvoQuery&) = delete;
    TarvoQuery& operator=(const TarvoQuery&) = delete;

    int32_t GetDefinitionKind() const { return definitionKind_; }
    int32_t GetObjectKind() const { return objectKind_; }
    int32_t GetSubKindId() const { return subKindId_; }
    const std::wstring& GetName() const { return name_; }
    const std::vector<QueryDefLine>& GetLines() const { return lines_; }
    bool UsesCurrentSelection() const { return usesCurrentSelection_; }
    bool HasParameters() const;
    bool FirstConditionIsUserParameter() const;
    // The query keeps ownership.
    const std::vector<TarvoQueryParameter*>& GetParameters() const { return parameters_; }

    // Shows the parameters dialog; true when the user confirmed. False without a dialog when
    // there are no parameters.
    bool AskParameters();
    // Presets the parameters from a joined text (JoinValues).
    void SetParameterValues(const std::wstring& text);
    void AppendParameterValues(std::vector<std::wstring>& values) const;
    std::wstring JoinParameterValues() const;

    // The values joined with ",", each "\" and "," in a value escaped with "\", so a value holding
    // a comma survives a rerun; SplitValues reads that back, and texts without "\" as plain
    // comma-separated pieces. Empty pieces are dropped.
    static std::wstring JoinValues(const std::vector<std::wstring>& values);
    static std::vector<std::wstring> SplitValues(const std::wstring& text);

private:
    void AddDirectParameter(const DirectParameter& record);
    void ScanValue(const std::wstring& text, int32_t kind, int32_t subKind, int32_t column);

    int32_t queryId_ = 0;
    int32_t definitionKind_ = 0;
    int32_t objectKind_ = 0;
    int32_t subKindId_ = 0;
    std::wstring name_;
    std::vector<DirectParameter> directParameters_;
    std::vector<QueryDefLine> lines_;
    std::set<int32_t> numbersSeen_;
    std::vector<TarvoQueryParameter*> parameters_;
    bool usesCurrentSelection_ = false;
};
