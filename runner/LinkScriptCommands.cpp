/*
 * Plays link actions from script words and prints what the host and the session announce about
 * links. RunLinkScriptCommand works on the front document, with one execution context held for the
 * whole command. PrintLinkNotices only registers listeners, so it has to run before the commands
 * whose notices are to be printed.
 */
#include "runner/LinkScriptCommands.h"

#include "common/TextConversions.h"
#include "host/kernel/HostErrorCode.h"
#include "host/kernel/LinkSignals.h"
#include "host/kernel/LinksPanel.h"
#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"

#include <juce_core/juce_core.h>

#include <fmt/format.h>

#include <stdexcept>

namespace
{
uint32_t Number(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    // A signal ID is usually written in hex: "0x8C1C" gives 35868. A bare "0x" fails the length
    // test and is then refused by the decimal check.
    if (s.startsWithIgnoreCase("0x") && s.length() > 2 &&
        s.substring(2).containsOnly("0123456789abcdefABCDEF"))
        return static_cast<uint32_t>(s.substring(2).getHexValue64());
    // Ten digits are enough for the largest 32-bit value, 4294967295.
    if (s.isEmpty() || !s.containsOnly("0123456789") || s.length() > 10)
        throw std::runtime_error("not a number: " + text);
    return static_cast<uint32_t>(s.getLargeIntValue());
}

host::Document& Front(host::Session& session)
{
    if (auto* document = session.GetApplication().GetFrontDocument())
        return *document;
    throw std::runtime_error("no document is open");
}

// The UIDs start at word 1 for linkspanel and linksupdate, and at word 2 for linksignal, whose
// first argument is the signal ID. With no words left the list is empty.
std::vector<host::UID> Links(const std::vector<std::string>& words, std::size_t first)
{
    std::vector<host::UID> links;
    for (std::size_t i = first; i < words.size(); ++i)
        links.push_back(Number(words[i]));
    return links;
}
} // namespace

const std::map<std::string, std::pair<std::size_t, std::size_t>>& LinkCommandArity()
{
    // linkspanel may come with no links, which clears the selection. The one argument linksignal
    // needs is its ID, so a signal can be sent about no links at all.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> arity = {
        {"linkspanel", {0, 1000}}, {"linksignal", {1, 1000}}, {"linksupdate", {1, 1000}}};
    return arity;
}

void RunLinkScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context)
{
    host::Application& app = context.session.GetApplication();
    // A local object, so it lasts until the function returns or throws and covers the checks as
    // well as the action.
    const host::ScopedExecutionContext scope(context.session);
    if (words.at(0) == "linkspanel")
        host::LinksPanel::SetSelection(app, Front(context.session), Links(words, 1));
    else if (words.at(0) == "linksupdate")
    {
        // The Links panel's Update Link: each link's content read again from its file.
        host::Document& document = Front(context.session);
        const std::vector<host::UID> links = Links(words, 1);
        // All links are checked before the update starts, so one wrong UID stops the command with
        // nothing updated. Contains comes first, so that GetResource is asked only about UIDs the
        // document has.
        for (host::UID link : links)
            if (!document.Contains(link) || host::Links::GetResource(document, link) == host::kInvalidUID)
                throw std::runtime_error(fmt::format("UID {} is not a link of the front document", link));
        if (host::Links::UpdateLinks(document, links) != host::kSuccess)
            throw std::runtime_error("a link's file is missing");
    }
    else if (words.at(0) == "linksignal")
    {
        const host::ServiceID signal = Number(words.at(1));
        // Checked before the front document is looked up, so a wrong ID is reported even when no
        // document is open.
        if (!host::LinkSignals::IsLinkSignal(signal))
            throw std::runtime_error(fmt::format("0x{:X} is not one of the host's link signals", signal));
        host::Document& document = Front(context.session);
        const std::vector<host::UID> links = Links(words, 2);
        // Unlike linksupdate, this asks only that the UID exists in the document, not that it has
        // a link resource.
        for (host::UID link : links)
            if (!document.Contains(link))
                throw std::runtime_error(fmt::format("UID {} is not in the front document", link));
        host::LinkSignals::Send(app, signal, document, links);
    }
    else
        throw std::runtime_error("unknown command " + words.at(0));
}

void PrintLinkNotices(host::Session& session, tarvo::session::TarvoSession& tarvoSession,
                      std::function<void(const std::string&)> print)
{
    // Each signal gets its own responder with its own copy of print, since the responders run
    // after this function has returned.
    for (host::ServiceID signal : host::LinkSignals::kAll)
        session.GetApplication().GetResponders().Add(static_cast<host::DocumentSignal>(signal),
                                                     [print](const host::SignalData& data)
                                                     {
                                                         std::string line =
                                                             fmt::format("host: link signal 0x{:X} links",
                                                                         static_cast<uint32_t>(data.signal));
                                                         // The UIDs come from LinkSignals::Current(), not
                                                         // from the signal's data. When it gives null, the
                                                         // line ends after "links".
                                                         if (const auto* links = host::LinkSignals::Current())
                                                             for (host::UID link : links->links)
                                                                 line += fmt::format(" {}", link);
                                                         print(line);
                                                     });
    tarvoSession.TagUtils().SetLinkChangeListener(
        [print](const TarvoTextTag& tag)
        { print(fmt::format("session: tag link {} {} {}", tag.objectType, tag.objectId, tag.index)); });
}
