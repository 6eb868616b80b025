// The program's resources: dialog templates, icon, help page and the control
// IDs through which the code and the templates meet.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"
#include "platform/ui/dialog.h"

// Resource numbers.
inline constexpr UINT kPanelTemplate = 1000;
inline constexpr UINT kTrackTemplate = 1002;
inline constexpr UINT kConfigTemplate = 1004;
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

// MIDI file chooser (template 1536): the files added while it is open.
inline constexpr int16_t kSelectedFiles = 1039;

// The templates and the icon's image, as data.
extern const DLGTEMPLATE kPanelDialog;
extern const DLGTEMPLATE kConfigDialog;
extern const DLGTEMPLATE kChooserDialog;
extern const unsigned char kProgramIconImage[];
extern const unsigned kProgramIconImageSize;
extern const char kHelpPage[];

// Registers every resource of the program for its instance, as the
// executable's image would carry them.
void RegisterResources(HINSTANCE instance);
