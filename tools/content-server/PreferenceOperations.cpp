// User preferences (95 and 96), kept in memory per user of the request's session, preference
// type, the two ints and the key. The user always comes from the request, never a parameter, so
// one user cannot read or overwrite another's preferences.

#include "tools/content-server/OperationHandlers.h"

#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/SOAuxData.h"
#include "tools/content-server/WireRecord.h"

#include <map>
#include <mutex>
#include <tuple>

namespace
{
// user, type, first int, second int, key
using PreferenceKey = std::tuple<int32_t, int32_t, int32_t, int32_t, std::wstring>;

struct PreferenceStore
{
    // Needed because these handlers are set on the server directly and not through Handle, so they
    // do not run under the model's lock.
    std::mutex lock;
    std::map<PreferenceKey, WireItem> values;
};

// Item positions in the records a client sends to set a preference; the answer to a query uses the
// same ones.
constexpr IntField<0> kType{};
constexpr IntField<9> kFirst{};
constexpr IntField<10> kSecond{};
constexpr TextField<11> kKey{};
// A bare position and not a typed field, since the value may be of any type.
constexpr int kValuePosition = 6;

// Rebuilds the layout that SetPreferences reads, so a value comes back as it was sent. The user in
// the key is left out of the record.
WireItem PreferenceRecord(const PreferenceKey& key, const WireItem& value)
{
    WireItem record = wire::NewRecord(SOAuxData::kItemCount);
    wire::Set(record, kType, std::get<1>(key));
    wire::Put(record, kValuePosition, value);
    wire::Set(record, kFirst, std::get<2>(key));
    wire::Set(record, kSecond, std::get<3>(key));
    wire::Set(record, kKey, std::get<4>(key));
    return record;
}

void SetPreferences(PreferenceStore& store, const RecordedRequest& request)
{
    std::lock_guard<std::mutex> guard(store.lock);
    for (const WireItem& entry : wire::Get(request.params, SCSetUserPref::Preferences))
    {
        // An entry without a value is stored as empty, replacing an earlier one. If a key occurs
        // twice in a request, the last entry wins.
        const WireItem* value = wire::At(entry, kValuePosition);
        store.values[{request.userId, wire::Get(entry, kType), wire::Get(entry, kFirst),
                      wire::Get(entry, kSecond), wire::Get(entry, kKey)}] =
            value != nullptr ? *value : WireItem::Empty();
    }
}

void GetPreferences(PreferenceStore& store, const RecordedRequest& request, ScriptedReply& reply)
{
    // The query's records are laid out differently: the two ints stand at 1 and 2 here, not at 9
    // and 10.
    constexpr IntField<1> kWantedFirst{};
    constexpr IntField<2> kWantedSecond{};
    std::lock_guard<std::mutex> guard(store.lock);
    std::vector<WireItem> found;
    for (const WireItem& wanted : wire::Get(request.params, SCGetUserPref::Wanted))
    {
        const PreferenceKey key{request.userId, wire::Get(wanted, SDUserPref::PreferenceType),
                                wire::Get(wanted, kWantedFirst), wire::Get(wanted, kWantedSecond),
                                wire::Get(wanted, SDUserPref::Key)};
        // A preference never set is left out, so the answer can be shorter than the request;
        // entries are told apart by their key items, not by their place.
        if (const auto stored = store.values.find(key); stored != store.values.end())
            found.push_back(PreferenceRecord(key, stored->second));
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(found))});
}
} // namespace

void InstallPreferenceOperations(ContentServer& server)
{
    // Shared by both handlers, so that what one stores the other finds; it lives as long as they
    // do.
    auto store = std::make_shared<PreferenceStore>();
    server.SetHandler(SCSetUserPref::kCode, [store](const RecordedRequest& request, ScriptedReply&,
                                                    FixtureStore&) { SetPreferences(*store, request); });
    server.SetHandler(SCGetUserPref::kCode,
                      [store](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                      { GetPreferences(*store, request, reply); });
}
