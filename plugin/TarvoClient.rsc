<?xml version="1.0" encoding="UTF-8"?>
<!-- Where the host binds the plug-in's implementations. -->
<PlugInResources name="TarvoClient" id="0x186200">
  <Service kind="StartupShutdown" implementation="0x186200"/>
  <!-- The plug-in's error codes: its error-string service gives their texts from string table
       650 (code -> string key). -->
  <Service kind="ErrorString" implementation="0x18621E"/>
  <StringTable id="650">
    <Error code="0x186201" key="0x186200kCommitFailErrorCodeStringKey"/>
  </StringTable>
  <AddIn to="Session" interface="0x186200" implementation="0x186202"/>
  <!-- The host's suppressed-UI provider interface. -->
  <AddIn to="Session" interface="0x3D01" implementation="0x18620E"/>
  <!-- The selection observer, which start-up attaches. -->
  <AddIn to="Application" interface="0x186208" implementation="0x186217"/>
  <!-- The layout's marks: page frames and annotations by draw events, untagged text by the
       global text adornment, tag marks and insertion-point pins by the text attributes. -->
  <ServiceProvider provider="0x186210" implementation="0x186211"/>
  <ServiceProvider provider="0x18623D" implementation="0x18623E"/>
  <TextAdornment implementation="0x186219" attribute="0xC1A09"/>
  <TextAdornment implementation="0x186286" attribute="0xC1A5B"/>
  <CommandInterceptor implementation="0x18620D"/>
  <!-- The document watch responder hears the signals its provider lists. -->
  <Responder provider="0x186204" implementation="0x186203"/>
  <Responder provider="0x186220" implementation="0x186221"/>
  <Palette name="Content" title="Content" panel="0x186244" view="0x186246" dragSource="0x186236"/>
  <Palette name="Assets" title="Assets" panel="0x186244" view="0x18624C" dragSource="0x186236"/>
  <Palette name="Annotations" title="Annotations" panel="0x186244" view="0x18625C" dragSource="0x186236" width="390" height="360"/>
  <Palette name="ObjectProperties" title="Object Properties" panel="0x186244" view="0x186282" dragSource="0x186236"/>
  <Palette name="Import" title="Virtual Path Import" panel="0x186244" view="0x186283" dragSource="0x186236"/>
  <Palette name="TemplateBox" title="Template Box" panel="0x186244" view="0x186284" dragSource="0x186236"/>
  <Palette name="TextInfo" title="Text Info" panel="0x186244" view="0x186285" dragSource="0x186236"/>
  <!-- A host dialog that shows a JUCE component in its view (widget 0x186217). -->
  <Dialog name="JuceDialog" title="Tarvo" controller="0x18624D" width="400" height="300">
    <Widget id="0x186217" view="0x186247"/>
  </Dialog>
  <!-- A binary dragged from the asset palette: its data under the flavour 'DAMF', and the
       layout's drop target for it. -->
  <DataExchangeHandler flavor="DAMF" implementation="0x18626C">
    <Interface id="0x18621E" implementation="0x18626D"/>
  </DataExchangeHandler>
  <DragDropTargetFlavorHelper implementation="0x18626B"/>
  <!-- The annotations: the document-level interface on every document; the three tools (the
       select tool's object carries its Backspace handler), the register that pairs them with
       their trackers, and the trackers, each made on an object with its sprite and the shapes
       the sprite draws. -->
  <AddIn to="Document" interface="0x18621B" implementation="0x186259"/>
  <Tool class="0x186232" implementation="0x186250"/>
  <Tool class="0x186234" implementation="0x186255"/>
  <Tool class="0x186236" implementation="0x186257">
    <Interface id="0x18621C" implementation="0x18625F"/>
  </Tool>
  <TrackerRegister implementation="0x18624F"/>
  <Tracker class="0x186233" implementation="0x186251">
    <Interface id="0x1618" implementation="0x186252"/>
    <Interface id="0x186218" implementation="0x186254"/>
  </Tracker>
  <Tracker class="0x186235" implementation="0x186256">
    <Interface id="0x1618" implementation="0x186252"/>
    <Interface id="0x186218" implementation="0x186254"/>
  </Tracker>
  <Tracker class="0x186237" implementation="0x186258">
    <Interface id="0x1618" implementation="0x186252"/>
    <Interface id="0x186218" implementation="0x186254"/>
  </Tracker>
  <!-- Every Tarvo menu item runs through the action component. -->
  <Action id="0x186200" name="About Tarvo" menu="Tarvo:About Tarvo" component="0x18620C"/>
  <Action id="0x186202" name="About Tarvo" menu="Help:About Tarvo" component="0x18620C"/>
  <Action id="0x18620C" name="Layout" menu="Tarvo:Check In:Layout" component="0x18620C"/>
  <Action id="0x18620D" name="Content" menu="Tarvo:Check In:Content" component="0x18620C"/>
  <Action id="0x18620E" name="Layout and Content" menu="Tarvo:Check In:Layout and Content" component="0x18620C"/>
  <Action id="0x18620F" name="Layout" menu="Tarvo:Check In Revision:Layout" component="0x18620C"/>
  <Action id="0x186210" name="Content" menu="Tarvo:Check In Revision:Content" component="0x18620C"/>
  <Action id="0x186211" name="Layout and Content" menu="Tarvo:Check In Revision:Layout and Content" component="0x18620C"/>
  <Action id="0x186213" name="Undo Check Out" menu="Tarvo:Undo Check Out" component="0x18620C"/>
  <Action id="0x186240" name="Merge Newest Version" menu="Tarvo:Merge Newest Version" component="0x18620C"/>
  <Action id="0x186274" name="Check In All Documents" menu="Tarvo:Check In All Documents" component="0x18620C"/>
  <Action id="0x186275" name="Undo Check Out of All Documents" menu="Tarvo:Undo Check Out of All Documents" component="0x18620C"/>
  <Action id="0x18625E" name="Layout and Content" menu="Tarvo:Check Out Selection:Layout and Content" component="0x18620C"/>
  <Action id="0x18625F" name="Layout" menu="Tarvo:Check Out Selection:Layout" component="0x18620C"/>
  <Action id="0x186260" name="Content" menu="Tarvo:Check Out Selection:Content" component="0x18620C"/>
  <Action id="0x186249" name="Create EI from Selection" menu="Tarvo:Entities:Create EI from Selection" component="0x18620C"/>
  <Action id="0x186271" name="Remove Selection from EI" menu="Tarvo:Entities:Remove Selection from EI" component="0x18620C"/>
  <Action id="0x186272" name="Remove Selection and Anchored Items from EI" menu="Tarvo:Entities:Remove Selection and Anchored Items from EI" component="0x18620C"/>
  <Action id="0x186261" name="Detach EIs from Master Pages" menu="Tarvo:Entities:Detach EIs from Master Pages" component="0x18620C"/>
  <Action id="0x186268" name="Check Deleted EIs" menu="Tarvo:Entities:Check Deleted EIs" component="0x18620C"/>
  <Action id="0x18626E" name="Preview EI" menu="Tarvo:Entities:Preview EI" component="0x18620C"/>
  <Action id="0x18626F" name="Remember EI for Insertion Point" menu="Tarvo:Entities:Remember EI for Insertion Point" component="0x18620C"/>
  <Action id="0x186270" name="Create Insertion Point" menu="Tarvo:Entities:Create Insertion Point" component="0x18620C"/>
  <Action id="0x186279" name="Remove Orphan Insertion Points" menu="Tarvo:Entities:Remove Orphan Insertion Points" component="0x18620C"/>
  <Action id="0x186273" name="Selection Target" menu="Tarvo:Entities:Selection Target" component="0x18620C"/>
  <Action id="0x186215" name="Tag Marks" menu="Tarvo:Tags:Tag Marks" component="0x18620C"/>
  <Action id="0x186219" name="Commit Tags" menu="Tarvo:Tags:Commit Tags" component="0x18620C"/>
  <Action id="0x186278" name="Verify Tags" menu="Tarvo:Tags:Verify Tags" component="0x18620C"/>
  <Action id="0x186222" name="Tag Switch One" menu="Tarvo:Tags:Tag Switch One" component="0x18620C"/>
  <Action id="0x186223" name="Tag Switch Two" menu="Tarvo:Tags:Tag Switch Two" component="0x18620C"/>
  <Action id="0x18623A" name="Page Frames" menu="Tarvo:View:Page Frames" component="0x18620C"/>
  <Action id="0x18623F" name="Annotations" menu="Tarvo:View:Annotations" component="0x18620C"/>
  <Action id="0x18625D" name="Insertion Points" menu="Tarvo:View:Insertion Points" component="0x18620C"/>
  <Action id="0x186231" name="Send Images to Asset Store" menu="Tarvo:Images:Send Images to Asset Store" component="0x18620C"/>
  <Action id="0x186239" name="Update Placed Images" menu="Tarvo:Images:Update Placed Images" component="0x18620C"/>
  <Action id="0x18627A" name="AI Image Descriptions" menu="Tarvo:Images:AI Image Descriptions" component="0x18620C"/>
  <Action id="0x186267" name="Update Document Styles" menu="Tarvo:Styles:Update Document Styles" component="0x18620C"/>
  <Action id="0x18626D" name="Import Document Styles" menu="Tarvo:Styles:Import Document Styles" component="0x18620C"/>
  <Action id="0x18621B" name="Clear Snapshot Fingerprints" menu="Tarvo:Document:Clear Snapshot Fingerprints" component="0x18620C"/>
  <Action id="0x18624A" name="Document Utility" menu="Tarvo:Document:Document Utility" component="0x18620C"/>
  <Action id="0x186246" name="PDF Presets..." menu="Tarvo:PDF Presets..." component="0x18620C"/>
  <Action id="0x186247" name="Local Login..." menu="Tarvo:Local Login..." component="0x18620C"/>
  <Action id="0x186248" name="Local Logout" menu="Tarvo:Local Logout" component="0x18620C"/>
  <Action id="0x18626C" name="Diagnostics" menu="Tarvo:Diagnostics" component="0x18620C"/>
  <String key="0x186200kNorlaKivra4IDCSAboutBoxStringKey" text="Tarvo client for the editorial content server."/>
  <String key="0x186200kNorlaKivra4IDCSDisableTagMarksMenuItemKey" text="Hide Tag Marks"/>
  <String key="0x186200kNorlaKivra4IDCSEnableTagMarksMenuItemKey" text="Show Tag Marks"/>
  <String key="0x186200kCommitFailErrorCodeStringKey" text="The tags could not be committed."/>
  <String key="0x186200kCommitCompletedStringKey" text="The tags have been committed."/>
</PlugInResources>
