/*
 * Connects the operations to the server through one shared ContentModel. InstallContentOperations
 * makes the model from the server's store and passes it to the installers that need it. Handle
 * wraps a handler so that it runs under the model's lock and its exceptions become error replies,
 * which lets a handler stop anywhere by calling Fail.
 */
#include "tools/content-server/ContentOperations.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "tools/content-server/OperationHandlers.h"

void Handle(ContentServer& server, const std::shared_ptr<ContentModel>& model, int32_t commandType,
            OperationHandler handler)
{
    server.SetHandler(commandType,
                      [model, handler = std::move(handler)](const RecordedRequest& request,
                                                            ScriptedReply& reply, FixtureStore&)
                      {
                          // Held until the handler returns. The mutex is not recursive, so a
                          // handler must not lock the model again.
                          std::lock_guard<std::mutex> guard(model->Lock());
                          try
                          {
                              handler(request, reply, *model);
                          }
                          catch (const OperationError& error)
                          {
                              // Drops whatever the handler had already put in the reply. Changes
                              // it made to the model stay.
                              reply = {};
                              reply.error = {error.code, error.text};
                          }
                          catch (const std::exception& error)
                          {
                              reply = {};
                              reply.error = {ERR_ERROR_INTERNO, Utf8ToWide(error.what())};
                          }
                      });
}

void Fail(int32_t code, std::wstring text)
{
    // OperationError does not derive from std::exception, which is why Handle catches it
    // separately.
    throw OperationError{code, std::move(text)};
}

std::shared_ptr<ContentModel> InstallContentOperations(ContentServer& server)
{
    auto model = std::make_shared<ContentModel>(server.Store());
    InstallLookups(server, model);
    InstallDocumentOperations(server, model);
    InstallStyleAndLibraryOperations(server, model);
    InstallCheckoutOperations(server, model);
    InstallEntityOperations(server, model);
    InstallImportOperations(server, model);
    InstallQueryOperations(server, model);
    InstallItemActionOperations(server, model);
    InstallBinaryOperations(server, model);
    InstallPreferenceOperations(server);
    InstallObjectPropertyOperations(server, model);
    InstallBinaryExistOperations(server, model);
    return model;
}
