// The driver's command files, one per area of the game; each adds its commands to the table.
// The driver adds them in this order, which is the order of the help answer.
#pragma once

namespace vestara {

class DriverCommands;

void AddTimeCommands(DriverCommands& table);        // step, frames, until (TimeCommands.cpp)
void AddInputCommands(DriverCommands& table);       // tap, back, drag, text, focus (InputCommands.cpp)
void AddNodeCommands(DriverCommands& table);        // node, find (NodeCommands.cpp)
void AddSceneCommands(DriverCommands& table);       // scene, screenshot (SceneCommands.cpp)
void AddPrefCommands(DriverCommands& table);        // pref (PrefCommands.cpp)
void AddDeviceCommands(DriverCommands& table);      // clock, net, device (DeviceCommands.cpp)
void AddServerTimeCommands(DriverCommands& table);  // servertime (ServerTimeCommands.cpp)
void AddEventCommands(DriverCommands& table);       // events (EventCommands.cpp)
void AddAudioCommands(DriverCommands& table);       // audio (AudioCommands.cpp)
void AddMatchCommands(DriverCommands& table);       // match, wear, score, judge (MatchCommands.cpp)
void AddAdCommands(DriverCommands& table);          // ads (AdCommands.cpp)
void AddProfileCommands(DriverCommands& table);     // profile (ProfileCommands.cpp)
void AddSettingsCommands(DriverCommands& table);    // settings (SettingsCommands.cpp)
void AddSocialCommands(DriverCommands& table);      // social (SocialCommands.cpp)
void AddEventsCommands(DriverCommands& table);      // eventmode, downloads (EventsCommands.cpp)
void AddItemListCommands(DriverCommands& table);    // items (ItemListCommands.cpp)

}  // namespace vestara
