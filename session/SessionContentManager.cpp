// The content manager's content entities, each kept with one reference of the manager's own.

#include "session/TarvoSession.h"

#include "common/SafeXmlParser.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>

namespace tarvo::session
{
namespace
{
class FailingErrorHandler : public xercesc::HandlerBase
{
public:
    void error(const xercesc::SAXParseException&) override { failed = true; }
    void fatalError(const xercesc::SAXParseException&) override { failed = true; }
    bool failed = false;
};
} // namespace

SessionContentManager::~SessionContentManager()
{
    for (auto& [key, entity] : entities_)
        ReleaseContentRecord(entity);
}

TarvoContentEntity* SessionContentManager::QueryContentEntity(int32_t objectType, int32_t objectId, bool,
                                                              bool)
{
    const auto found = entities_.find({objectType, objectId});
    if (found == entities_.end())
        return nullptr;
    found->second->AddReference();
    return found->second;
}

bool SessionContentManager::PutContentEntity(int32_t objectType, int32_t objectId,
                                             const std::string& contentXML)
{
    xercesc::XercesDOMParser parser;
    ApplySafeParserSettings(parser);
    FailingErrorHandler errors;
    parser.setErrorHandler(&errors);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(contentXML.data()),
                                            contentXML.size(), "content");
    try
    {
        parser.parse(source);
    }
    catch (const xercesc::XMLException&)
    {
        errors.failed = true;
    }
    parser.setErrorHandler(nullptr);
    if (errors.failed || parser.getDocument() == nullptr)
        return false;
    auto* entity = new TarvoContentEntity(parser.adoptDocument());
    auto& kept = entities_[{objectType, objectId}];
    ReleaseContentRecord(kept);
    kept = entity;
    return true;
}
} // namespace tarvo::session
