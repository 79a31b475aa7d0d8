// The shared name tables.
#include "foundation/core/NameTables.h"

namespace Morvellan::Names {

const ConstString projectValueNames[kProjectValueCount] = {
    "projectActivate", "projectSingular", "soloDisplay", "muteDisplay", "showInfoLine", "showStatusView",
    "showOverview", "showInfoLine_deprecated", "showLeftZone", "showRightZone", "showProjectRightZone",
    "showProjectLowerZone", "showProjectTransportZone", "showChannelInspector", "showEditorVisibilityListZone",
    "showChannelOverview", "showMeterBridge", "showChannelHeader", "showEqualizerCurve", "showChannelPicture",
    "showNotepad", "showChannelLatency", "showFader", "preFilterViewOptions", "insertsViewOptions",
    "modulatorsViewOptions", "sendsViewOptions", "quickControlsViewOptions", "routingViewOptions",
    "stripViewOptions", "showDirectRouting", "showOutputChain", "showAutomationPanel", "snapZeroCrossing",
    "verticalScroll", "horizontalScroll", "dataZoom", "verticalZoom", "horizontalZoom", "offlineProcessingButton",
    "poolButton", "markerButton", "quantIterMode", "quantShowPanel", "usewarpingforaudio", "automationFollowsEvents",
    "eventColor", "colorMenu", "currentcolor", "currentcolorindex", "tcPresets", "editinplace", "rootkey", "scale",
    "showRemoteControlOverlay"};

const ConstString mediaBrowserValueNames[kMediaBrowserValueCount] = {
    "revealTrovalis", "showMediaTree", "showTagEditor", "showPreview", "showFilters", "showLocations",
    "separateMediaTree", "resultListNavigationVisible", "flatMode", "resetFilter", "resetAllFilter", "goBack",
    "canGoBack", "isBusy", "anyWorkInProgress", "setupInProgress", "manageAttributes", "closeWindow",
    "dragPackIsDroppable", "commitItems", "commitSchedulerItems", "writerItems", "fileSystemCacheBusy", "browse",
    "autoApply", "apply", "resetApply", "window.title", "filterMethod", "filterMethod0", "filterMethod1", "number",
    "expose", "trackName", "userAttributeType", "userAttributeName", "userAttributeToken", "fractionalDigits",
    "showFractional", "addUserAttribute", "removeUserAttribute", "restoreDefaults", "configure", "mediaTypesString",
    "mediaTypesBitmap", "mediaCount", "shuffleResults", "showFamily", "delete", "resultColumnsConfig",
    "ContentSetFilter", "isFiltered"};

const std::string zoneIdentifiers[kZoneCount] = {
    "ArrangeZoneID", "EditorZoneID", "ChordPadsZoneID", "MixerZoneID", "InspectorID", "EditorInspectorID",
    "TrackInspectorID", "VisibilityID", "VisibilityMatrixID", "MixerZoneMatrixID", "EditorVisibilityMatrixID",
    "MediaRackID", "InstrumentRackID", "ControlRoomRackID", "ControlRoomMainID", "ControlRoomInsertsID",
    "MasterMeterID", "MasterMeterMainID", "MasterMeterLoudnessID", "MasterMeterMainLowerID", "MidiRemoteID",
    "ChannelInspectorID", "ModulatorsID"};

namespace {
constexpr const char8* kChannelCommands = "Mixer Channel Commands";
}

TranslatedText channelCommandTexts[kChannelCommandCount] = {
    {u"Solo On/Off", kChannelCommands},
    {u"Solo Defeat On/Off", kChannelCommands},
    {u"Mute On/Off", kChannelCommands},
    {u"Listen On/Off", kChannelCommands},
    {u"Edit Channel Settings", kChannelCommands},
    {u"Read Automation On/Off", kChannelCommands},
    {u"Write Automation On/Off", kChannelCommands},
    {u"Monitor On/Off", kChannelCommands},
    {u"Record Enable On/Off", kChannelCommands},
    {u"Secondary Parameter: Increase (Pan Left-Right)", kChannelCommands},
    {u"Secondary Parameter: Decrease (Pan Left-Right)", kChannelCommands},
    {u"Secondary Parameter: Fine Increase (Pan Left-Right)", kChannelCommands},
    {u"Secondary Parameter: Fine Decrease (Pan Left-Right)", kChannelCommands},
    {u"Primary Parameter: Increase (Channel Level)", kChannelCommands},
    {u"Primary Parameter: Decrease (Channel Level)", kChannelCommands},
    {u"Primary Parameter: Fine Increase (Channel Level)", kChannelCommands},
    {u"Primary Parameter: Fine Decrease (Channel Level)", kChannelCommands}};

} // namespace Morvellan::Names
