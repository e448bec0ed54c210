<?xml version="1.0" encoding="UTF-8"?>
<!-- Where the host binds the plug-in's implementations. -->
<PlugInResources name="TarvoClient" id="0x186200">
  <Service kind="StartupShutdown" implementation="0x186200"/>
  <AddIn to="Session" interface="0x186200" implementation="0x186202"/>
</PlugInResources>
