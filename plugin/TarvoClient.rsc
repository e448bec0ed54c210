<?xml version="1.0" encoding="UTF-8"?>
<!-- Where the host binds the plug-in's implementations. -->
<PlugInResources name="TarvoClient" id="0x186200">
  <Service kind="StartupShutdown" implementation="0x186200"/>
  <AddIn to="Session" interface="0x186200" implementation="0x186202"/>
  <!-- The host's suppressed-UI provider interface. -->
  <AddIn to="Session" interface="0x3D01" implementation="0x18620E"/>
  <Palette name="Content" title="Content" panel="0x186244" view="0x186246" dragSource="0x186236"/>
  <Palette name="Assets" title="Assets" panel="0x186244" view="0x18624C" dragSource="0x186236"/>
  <Palette name="Annotations" title="Annotations" panel="0x186244" view="0x18625C" dragSource="0x186236"/>
  <Palette name="ObjectProperties" title="Object Properties" panel="0x186244" view="0x186282" dragSource="0x186236"/>
  <Palette name="Import" title="Import" panel="0x186244" view="0x186283" dragSource="0x186236"/>
  <Palette name="TemplateBox" title="Template Box" panel="0x186244" view="0x186284" dragSource="0x186236"/>
  <Palette name="TextInfo" title="Text Info" panel="0x186244" view="0x186285" dragSource="0x186236"/>
</PlugInResources>
