/*
 * Finds translations for UI texts in MO catalogues, which are read from disk when a lookup first
 * needs them. A lookup runs from Lookup or LookupCopy through LookupLocked to FindCatalog, which
 * picks one catalogue for the domain and language; a text it lacks is not sought in a second one,
 * and msgid comes back instead. The binding functions change the same CatalogState under its
 * mutex. A domain must be bound before its texts can be found.
 */
#include "common/MessageCatalog.h"

#include "common/Logger.h"
#include "common/MoCatalog.h"
#include "common/TextConversions.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
struct MessageDomain
{
    std::string folder;
    std::unordered_map<std::string, MoCatalog> loaded; // by candidate name; "" holds a memory image
    // Candidates without a usable file, so the disk is not asked again at each lookup. A file
    // added later is noticed only after the set is cleared by a rebinding or an unload.
    std::unordered_set<std::string> missing;

    void Forget()
    {
        loaded.clear();
        missing.clear();
    }
};

struct CatalogState
{
    std::mutex lock;
    std::string currentDomain = "messages";
    std::string language = "C";
    // Language changes leave this table alone: catalogues are filed by candidate name, not by the
    // language that led to them.
    std::unordered_map<std::string, MessageDomain> domains;
};

CatalogState& State()
{
    // Built at first use, which C++ makes thread-safe, so even code run during static
    // initialisation can look up texts.
    static CatalogState state;
    return state;
}

void RequireDomainName(const char* domain)
{
    if (domain == nullptr || *domain == '\0')
        throw std::invalid_argument("Domain name must not be empty");
}

// The language as set, then without modifier, code set and territory, then "C", "POSIX", "".
std::vector<std::string> CandidateNames(const std::string& language)
{
    // "de_AT.UTF-8@euro" gives "de_AT.UTF-8@euro", "de_AT.UTF-8", "de_AT", "de", "C", "POSIX" and
    // "". Where a separator is absent, find gives npos and substr keeps the whole text; add then
    // drops the duplicate, so plain "de" gives only "de", "C", "POSIX" and "".
    std::vector<std::string> names;
    auto add = [&names](const std::string& name)
    {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add(language);
    std::string stripped = language.substr(0, language.find('@'));
    add(stripped);
    stripped = stripped.substr(0, stripped.find('.'));
    add(stripped);
    add(stripped.substr(0, stripped.find('_')));
    add("C");
    add("POSIX");
    // Appended directly because add refuses empty names. It stands for <folder>/LC_MESSAGES, with
    // no language folder between.
    names.emplace_back();
    return names;
}

// Call with the lock held.
const MoCatalog* FindCatalog(CatalogState& state, const char* domainName)
{
    const std::string name = domainName != nullptr && *domainName != '\0' ? domainName : state.currentDomain;
    const auto it = state.domains.find(name);
    if (it == state.domains.end())
        return nullptr;
    MessageDomain& domain = it->second;
    // Tested before the language loop, so a bound memory image answers whatever language is set.
    if (const auto memory = domain.loaded.find(""); memory != domain.loaded.end())
        return &memory->second;

    for (const std::string& candidate : CandidateNames(state.language))
    {
        if (const auto loaded = domain.loaded.find(candidate); loaded != domain.loaded.end())
            return &loaded->second;
        // With no folder bound, only what is already loaded can answer; no file is looked for
        // relative to the working directory.
        if (domain.folder.empty() || domain.missing.contains(candidate))
            continue;
        std::filesystem::path path(domain.folder);
        if (!candidate.empty())
            path /= candidate;
        path = path / "LC_MESSAGES" / (name + ".mo");
        // The error_code form keeps a failing status check from throwing out of a lookup.
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::status(path, ec)))
        {
            domain.missing.insert(candidate);
            continue;
        }
        try
        {
            // The pointer outlasts later insertions: an unordered_map does not move its elements
            // when it rehashes. It ends with Forget or the erasing of the domain.
            return &domain.loaded.emplace(candidate, MoCatalog::Load(path.string())).first->second;
        }
        catch (const std::runtime_error& e)
        {
            // A damaged catalogue must not take the UI down: it counts as absent, and English stays.
            Logger::Instance().LogFormat(Logger::Warn, "Message catalogue {} ignored: {}", path.string(),
                                         e.what());
            domain.missing.insert(candidate);
        }
    }
    return nullptr;
}

// Call with the lock held.
const char* LookupLocked(CatalogState& state, const char* domain, const char* context, const char* msgid)
{
    const MoCatalog* catalog = FindCatalog(state, domain);
    if (catalog == nullptr || msgid == nullptr)
        return msgid;
    std::string key;
    // MO files store a context before the text with byte 4 between: "menu" and "Open" make
    // "menu\x04Open". Without a context the key is the text alone.
    if (context != nullptr && *context != '\0')
        key.append(context).push_back('\x04');
    key.append(msgid);
    const char* translation = catalog->Find(key);
    return translation != nullptr ? translation : msgid;
}

const char* Lookup(const char* domain, const char* context, const char* msgid)
{
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    return LookupLocked(state, domain, context, msgid);
}

// Copies under the lock, so a rebinding on another thread cannot pull the text away.
std::string LookupCopy(const char* domain, const char* context, const char* msgid)
{
    // The caller must rule out a null msgid: LookupLocked would hand it back, and a std::string
    // cannot be built from null.
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    return LookupLocked(state, domain, context, msgid);
}
} // namespace

void MessageCatalog::Init(const char* folder, const char* domain, const char* language)
{
    {
        // The block ends the lock before the calls below, since each of them takes the same
        // non-recursive mutex.
        CatalogState& state = State();
        std::lock_guard guard(state.lock);
        state.language = language != nullptr ? language : "";
    }
    // BindTextDomain drops loaded catalogues only when the folder changes. Unloading first makes
    // Init read the files afresh even for the same folder.
    UnloadDomain(domain);
    BindTextDomain(domain, folder);
    TextDomain(domain);
}

void MessageCatalog::UnloadDomain(const char* domain)
{
    if (domain == nullptr)
        return;
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    state.domains.erase(domain);
}

std::string MessageCatalog::BindTextDomain(const char* domainName, const char* folder)
{
    RequireDomainName(domainName);
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    // Creates the domain if it is new, even when a null folder only asks for the binding.
    MessageDomain& domain = state.domains[domainName];
    if (folder == nullptr)
        return domain.folder.empty() ? "." : domain.folder;
    // Binding the same folder again keeps both the loaded catalogues and the list of missing ones.
    if (domain.folder != folder)
    {
        domain.folder = folder;
        domain.Forget();
    }
    return domain.folder;
}

std::string MessageCatalog::TextDomain(const char* domain)
{
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    if (domain != nullptr)
        state.currentDomain = *domain != '\0' ? domain : "messages";
    return state.currentDomain;
}

void MessageCatalog::BindMemoryCatalog(const char* domainName, const void* data, std::size_t size)
{
    RequireDomainName(domainName);
    // Parsed before the lock and before any change: a malformed image throws with the old binding
    // intact, and other threads' lookups do not wait for the parsing.
    MoCatalog catalog = MoCatalog::Parse(data, size);
    CatalogState& state = State();
    std::lock_guard guard(state.lock);
    MessageDomain& domain = state.domains[domainName];
    // A domain has a folder or an image, not both. With the folder empty, a later BindTextDomain
    // to a real folder counts as a change and so drops the image.
    domain.folder.clear();
    domain.Forget();
    domain.loaded.emplace("", std::move(catalog));
}

const char* MessageCatalog::GetText(const char* msgid)
{
    return Lookup(nullptr, nullptr, msgid);
}

const char* MessageCatalog::DPGetText(const char* domain, const char* context, const char* msgid)
{
    return Lookup(domain, context, msgid);
}

std::string MessageCatalog::GetTextString(const char* msgid)
{
    if (msgid == nullptr)
        return {};
    return LookupCopy(nullptr, nullptr, msgid);
}

std::wstring TranslateText(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    // The converted text is a temporary that lives to the end of this statement. LookupCopy may
    // fall back to it, but returns its own copy.
    return Utf8ToWide(LookupCopy(nullptr, nullptr, WideToUtf8(text).c_str()));
}

std::wstring TranslateInContext(const char* domain, const wchar_t* context, const wchar_t* msgid)
{
    // Null becomes empty text: an empty context adds no prefix to the key, and LookupCopy never
    // receives a null msgid.
    const std::string contextUtf8 = context != nullptr ? WideToUtf8(context) : std::string();
    const std::string msgidUtf8 = msgid != nullptr ? WideToUtf8(msgid) : std::string();
    return Utf8ToWide(LookupCopy(domain, contextUtf8.c_str(), msgidUtf8.c_str()));
}
