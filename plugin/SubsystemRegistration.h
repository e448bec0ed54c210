#pragma once
// The plug-in's one place where implementations are installed behind entry points: the
// subsystems its life calls (SubsystemSeams), what the workflow orders, a layer below, call of
// the content palette, the items' update manager and the asset store (WorkflowSeams), and what
// each request of the companion's service runs. The plug-in's load calls RegisterSubsystems
// before anything can call them.

struct SubsystemSeams;

// The subsystems' implementations: the subsystem where it is built, otherwise what the plug-in
// does while it is absent.
SubsystemSeams PluginSubsystems();

// Installs the tables and the companion's requests.
void RegisterSubsystems();
