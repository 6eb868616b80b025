// The program's resources: dialog templates, icon, help page and the control
// IDs through which the code and the templates meet.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/string_table.h"

// Resource numbers.
inline constexpr UINT kPanelTemplate = 1000;
inline constexpr UINT kTrackTemplate = 1002;
inline constexpr UINT kVoiceTemplate = 1003;
inline constexpr UINT kConfigTemplate = 1004;
inline constexpr UINT kRenderTemplate = 1005;
inline constexpr UINT kLyricsTemplate = 1006;
inline constexpr UINT kChannelsTemplate = 1007;
inline constexpr UINT kLoopTemplate = 1008;
inline constexpr UINT kChooserTemplate = 1536;
inline constexpr UINT kProgramIcon = 3000;
inline constexpr const char* kHelpFile = "vellato.hlp";

// Control panel (template 1000). The library writes into the text-event
// list and the tempo field, and its notices share the Stop and time-signature IDs.
inline constexpr int16_t kTextEventList = TONEKIT_TEXT_LIST;
inline constexpr int16_t kPlayList = 112;
inline constexpr int16_t kSaveButton = 113;
inline constexpr int16_t kLockBox = 114;
inline constexpr int16_t kNormalPreset = 115;
inline constexpr int16_t kTempoSpin = 116;
inline constexpr int16_t kTempoPercentSpin = 117;
inline constexpr int16_t kTempoPercentField = 118;
inline constexpr int16_t kPlayButton = 119;
inline constexpr int16_t kStopButton = TONEKIT_STOP_COMMAND;
inline constexpr int16_t kVolumeField = 121;
inline constexpr int16_t kOpenButton = 122;
inline constexpr int16_t kBeatsSpin = 123;
inline constexpr int16_t kCurrentMeasure = 124;
inline constexpr int16_t kPositionBar = 125;
inline constexpr int16_t kTracksButton = 126;
inline constexpr int16_t kVolumeSpin = 127;
inline constexpr int16_t kTransposeSpin = 128;
inline constexpr int16_t kSoftPreset = 129;
inline constexpr int16_t kMutePreset = 130;
inline constexpr int16_t kConfigureButton = 131;
inline constexpr int16_t kHelpButton = 132;
inline constexpr int16_t kPresetButton = 133;
inline constexpr int16_t kSkipButton = 134;
inline constexpr int16_t kTimeSigDenominator = 135;
inline constexpr int16_t kDeviceStatus = 150;
inline constexpr int16_t kChannelModeStatus = 151;
inline constexpr int16_t kVolumeModeStatus = 152;
inline constexpr int16_t kCloseButton = 1200;
inline constexpr int16_t kTransposeText = 1231;
inline constexpr int16_t kTempoField = TONEKIT_TEMPO_FIELD;
inline constexpr int16_t kTimeSigNumerator = TONEKIT_TIME_SIGNATURE_NOTICE;
inline constexpr int16_t kDebugBox = 1299;
inline constexpr int16_t kSongLength = 2400;

// Configuration dialog (template 1004). The device label is the first
// control with ID -1.
inline constexpr int16_t kDeviceList = 103;
inline constexpr int16_t kDeviceLabel = -1;
inline constexpr int16_t kBaseMode = 112;
inline constexpr int16_t kExtendedMode = 113;
inline constexpr int16_t kAllChannelsMode = 114;
inline constexpr int16_t kAbsVolumeBox = 133;
// Which SoundFont the built-in synthesizer sounds with.
inline constexpr int16_t kSoundFontLine = 104;

// Track control dialog (template 1002). 1000 is also the no-track command;
// 1001 + k and 1401 + k are the button and label of output channel k.
// 128, 1231 and 1200 mean here what they mean on the panel.
inline constexpr int16_t kNoTrack = 1000;
inline constexpr int16_t kTrackMuteBox = 114;
inline constexpr int16_t kTrackNumberField = 1100;
inline constexpr int16_t kTrackSpin = 1150;
inline constexpr int16_t kMoveButton = 110;
inline constexpr int16_t kChannelFrame = 109;
inline constexpr int16_t kChannelMuteBox = 115;
inline constexpr int16_t kChannelVolumeField = 112;
inline constexpr int16_t kChannelVolumeSpin = 113;
inline constexpr int16_t kChannelRowsFrame = 108;
inline constexpr int16_t kFirstChannelButton = 1001;
inline constexpr int16_t kLastChannelButton = 1016;
inline constexpr int16_t kFirstChannelLabel = 1401;
inline constexpr int16_t kInstrumentName = 1400;
inline constexpr int16_t kProgramNumber = 1221;
inline constexpr int16_t kVoiceButton = 1220;
inline constexpr int16_t kTestButton = 1210;
inline constexpr int16_t kResetButton = 121;

// Voice selection dialog (template 1003).
inline constexpr int16_t kGroupList = 101;
inline constexpr int16_t kInstrumentList = 102;
inline constexpr int16_t kCurrentVoice = 127;

// String table: the name of program p is kInstrumentNames + p (p 0..127),
// of group g (programs 8g..8g+7) kGroupNames + g (g 0..15).
inline constexpr UINT kInstrumentNames = 2000;
inline constexpr UINT kGroupNames = 2200;

// Status box of a render (template 1005): its progress line; IDCANCEL stops it.
inline constexpr int16_t kRenderProgress = 101;

// Lyrics window (template 1006): one view of the program's own class fills it.
inline constexpr int16_t kLyricsView = 101;
inline constexpr const char* kLyricsViewClass = "VellatoLyricsView";

// Channels window (template 1007): row k (channel k + 1) holds its number,
// the instrument sounding, a level meter of the program's own class, and
// the Mute and Solo boxes.
inline constexpr int16_t kChannelRows = 16;
inline constexpr int16_t kFirstChannelNumber = 3001;
inline constexpr int16_t kFirstChannelInstrument = 3101;
inline constexpr int16_t kFirstChannelMeter = 3201;
inline constexpr int16_t kFirstChannelMute = 3301;
inline constexpr int16_t kFirstChannelSolo = 3401;
inline constexpr const char* kLevelMeterClass = "VellatoLevelMeter";

// Loop dialog (template 1008): the first and last measure looped.
inline constexpr int16_t kLoopFromField = 101;
inline constexpr int16_t kLoopToField = 102;
inline constexpr int16_t kLoopSongLength = 103;
inline constexpr int16_t kNoLoopButton = 104;

// MIDI file chooser (template 1536): the files added while it is open.
inline constexpr int16_t kSelectedFiles = 1039;

// The templates and the icon's image, as data.
extern const DLGTEMPLATE kPanelDialog;
extern const DLGTEMPLATE kConfigDialog;
extern const DLGTEMPLATE kTrackDialog;
extern const DLGTEMPLATE kVoiceDialog;
extern const DLGTEMPLATE kChooserDialog;
extern const DLGTEMPLATE kRenderDialog;
extern const DLGTEMPLATE kLyricsDialog;
extern const DLGTEMPLATE kChannelsDialog;
extern const DLGTEMPLATE kLoopDialog;
extern const unsigned char kProgramIconImage[];
extern const unsigned kProgramIconImageSize;
extern const char kHelpPage[];
extern const STRINGRESOURCE* const kStringTable;
extern const UINT kStringTableSize;

// Registers every resource of the program for its instance, as the
// executable's image would carry them.
void RegisterResources(HINSTANCE instance);
