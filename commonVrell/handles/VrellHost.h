#pragma once
// What the handles share of the host: the application of the current execution context and
// an item's children in its hierarchy.

#include "host/kernel/Application.h"

#include <vector>

// Null when no host session runs.
host::Application* HostApplication();
// The page items and placed graphics directly inside an item, in order.
std::vector<host::UID> HierarchyChildren(const host::Document& doc, host::UID uid);
