#pragma once
// Lists the stored queries a user may run and runs one of them on the server, page by page:
// prepares the parameter values (asking the user when no preset is given), adds the selected
// items and the front document's checked-out pages, and hands every result as an item to a
// listener. A short-lived object: one per run or list fill. Message thread only.

#include "ui/queries/TarvoQuery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

class TarvoItem;

class TarvoQueryExecuterListener
{
public:
    // The executer releases its reference after the call; a receiver that keeps the item
    // retains it.
    virtual void OnQueryItem(TarvoItem* item) = 0;
    virtual void OnQueryFinished() {}

protected:
    ~TarvoQueryExecuterListener() = default;
};

class TarvoQueryExecuter
{
public:
    explicit TarvoQueryExecuter(int32_t userId) : userId_(userId) {}
    virtual ~TarvoQueryExecuter();
    TarvoQueryExecuter(const TarvoQueryExecuter&) = delete;
    TarvoQueryExecuter& operator=(const TarvoQueryExecuter&) = delete;

    // Refills the box with the user's queries sorted by name, ids = query ids, restoring the
    // selected query when it is still listed. `filterValues` narrows the list by object kind.
    void FillQueryCombo(juce::ComboBox& box, const std::vector<int32_t>& filterValues,
                        std::map<int32_t, TarvoQueryDefinition>* definitions = nullptr);

    // An empty text means: ask the user.
    void SetParameterText(const std::wstring& text) { parameterText_ = text; }
    const std::wstring& GetParameterText() const { return parameterText_; }

    // The total number of results; 0 when cancelled or failed (no listener call then).
    int32_t Execute(int32_t queryId, TarvoQueryExecuterListener& listener, int32_t firstIndex, bool newQuery,
                    const std::optional<std::vector<TarvoItem*>>& selectionOverride = std::nullopt);
    // False when the user cancelled the parameters dialog.
    bool PrepareParameters(int32_t queryId, std::vector<std::wstring>& values);

    int32_t GetObjectKind() const { return objectKind_; }
    bool UsesCurrentSelection() const { return usesCurrentSelection_; }
    const std::vector<TarvoQueryParameter*>& GetParameters() const { return parameters_; }
    const std::set<int32_t>& GetResultIds() const { return resultIds_; }
    // The user the query was asked about: the first value when the first condition is a user
    // choice, else 0.
    int32_t GetParameterUserId() const;

    // Ids as the server reads them: one alone ("12"), more in parentheses ("(12,15,3)").
    static std::wstring IdText(const std::vector<int32_t>& ids);

private:
    int32_t userId_;
    std::wstring parameterText_;
    std::set<int32_t> resultIds_;
    bool firstConditionIsUserParameter_ = false;
    int32_t objectKind_ = 0;
    std::vector<TarvoQueryParameter*> parameters_;
    bool usesCurrentSelection_ = false;
};
