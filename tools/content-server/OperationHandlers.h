#pragma once
// What the groups of operation handlers share.

#include "tools/content-server/ContentModel.h"
#include "tools/content-server/ContentServer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using OperationHandler = std::function<void(const RecordedRequest&, ScriptedReply&, ContentModel&)>;

// Registers the handler of a command type. It runs under the model's lock; an OperationError it
// throws becomes the answer's error, any other exception an internal error (36).
void Handle(ContentServer& server, const std::shared_ptr<ContentModel>& model, int32_t commandType,
            OperationHandler handler);

// Throws the OperationError.
[[noreturn]] void Fail(int32_t code, std::wstring text);

void InstallLookups(ContentServer& server, const std::shared_ptr<ContentModel>& model);
void InstallDocumentOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
void InstallStyleAndLibraryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
void InstallCheckoutOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// Entities the client creates (EntityOperations.cpp).
void InstallEntityOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// Stored queries from queries/ (QueryOperations.cpp).
void InstallQueryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// User preferences per user of the request, type and key, in memory (PreferenceOperations.cpp).
void InstallPreferenceOperations(ContentServer& server);
// The item lists' menus and drops: entity names, task assignment, binary check-outs and
// deletion (ItemActionOperations.cpp).
void InstallItemActionOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// Binary queries, imports and exchange files (BinaryOperations.cpp).
void InstallBinaryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
enum class BinaryFileRole
{
    Editable,
    Exchange
};
// The file a binary has in that role (the other one when it lacks it, then the fixture's file
// of its file name) with the name it travels under; none when it has no file at all.
std::optional<std::pair<std::filesystem::path, std::wstring>>
BinaryFileOf(ContentModel& content, const WireItem& binary, BinaryFileRole role);
// Replaces the document operations' import (ImportOperations.cpp).
void InstallImportOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// Object lists by filter, property changes and saved filters (ObjectPropertyOperations.cpp).
void InstallObjectPropertyOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// Which binaries exist (BinaryExistOperations.cpp).
void InstallBinaryExistOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
// A library as a server object (StyleAndLibraryOperations.cpp).
WireItem LibraryObject(int32_t id, const ContentModel::Library& library);
