// Mission names, the cash and score bonuses of a won mission, and the dispatch of the running mission's
// set-up and per-frame routines by `currentmission`.
#include "game/missions.h"

#include "game/flow.h"
#include "game/mission_helpers.h"

namespace game {

// Fills missionname 1 … 46 from the table below. Entries 41 … 46 are the cutscenes, and missions
// 49, 50 and 100 get no name here.
void loadmissionnames() {
    // Entry k of this table becomes missionname[k + 1], so the order of the strings sets each
    // mission's number.
    static const char* const names[46] = {
        "Apocoalypse Then",
        "Rendezvous",
        "Bomber Battle",
        "No Escape",
        "Break Through",
        "Transport Alley",
        "Rescue Force",
        "Pick Up",
        "Escort",
        "Apocalypse Outpost",
        "Under Siege",
        "Heavy Machinary",
        "Rescue & Repair",
        "Massive Attack",
        "Capture & Study",
        "Disguised Firepower",
        "Battle Observation",
        "Search",
        "Capture",
        "Solid Defense",
        "Rushed Escape",
        "Interception",
        "Dual Destruction",
        "Under Pressure",
        "Ultimate Ambush",
        "Blast Through",
        "Distress Signal",
        "Protect Oblivion",
        "Repair At All Costs",
        "Sent To Oblivion",
        "Hyperspace Malfunction",
        "Opportune Attack",
        "Supply Depo",
        "No Carriers Please",
        "Immobilise",
        "Vengeance",
        "Rescue Attempt",
        "Final Confrontation",
        "We Win?",
        "Vengeance Returns",
        "Cutscene: Apocoalypse Then",
        "Cutscene: 2",
        "Cutscene: 3",
        "Cutscene: 4",
        "Cutscene: 5",
        "Cutscene: Journey Home",
    };
    for (int m = 1; m <= 46; ++m) {
        missionname[m] = names[m - 1];
    }
    // Only missions 1 … 40 get bonuses, and cash and score get the same value: mission 1 gives
    // 550, mission 20 gives 1500 and mission 40 gives 2500. Entries 41 and up keep whatever they
    // held.
    for (int m = 1; m <= 40; ++m) {
        missioncashbonus[m] = 500 + 50 * m;
        missionscorebonus[m] = 500 + 50 * m;
    }
}

// Calls the set-up routine of the mission numbered currentmission. Adding a mission needs a case
// here and a matching one in mission_runtime, because the two switches list the same numbers.
void setup_mission() {
    switch (currentmission) {
        case 1:
            setup_mission1();
            break;
        case 2:
            setup_mission2();
            break;
        case 3:
            setup_mission3();
            break;
        case 4:
            setup_mission4();
            break;
        case 5:
            setup_mission5();
            break;
        case 6:
            setup_mission6();
            break;
        case 7:
            setup_mission7();
            break;
        case 8:
            setup_mission8();
            break;
        case 9:
            setup_mission9();
            break;
        case 10:
            setup_mission10();
            break;
        case 11:
            setup_mission11();
            break;
        case 12:
            setup_mission12();
            break;
        case 13:
            setup_mission13();
            break;
        case 14:
            setup_mission14();
            break;
        case 15:
            setup_mission15();
            break;
        case 16:
            setup_mission16();
            break;
        case 17:
            setup_mission17();
            break;
        case 18:
            setup_mission18();
            break;
        case 19:
            setup_mission19();
            break;
        case 20:
            setup_mission20();
            break;
        case 21:
            setup_mission21();
            break;
        case 22:
            setup_mission22();
            break;
        case 23:
            setup_mission23();
            break;
        case 24:
            setup_mission24();
            break;
        case 25:
            setup_mission25();
            break;
        case 26:
            setup_mission26();
            break;
        case 27:
            setup_mission27();
            break;
        case 28:
            setup_mission28();
            break;
        case 29:
            setup_mission29();
            break;
        case 30:
            setup_mission30();
            break;
        case 31:
            setup_mission31();
            break;
        case 32:
            setup_mission32();
            break;
        case 33:
            setup_mission33();
            break;
        case 34:
            setup_mission34();
            break;
        case 35:
            setup_mission35();
            break;
        case 36:
            setup_mission36();
            break;
        case 37:
            setup_mission37();
            break;
        case 38:
            setup_mission38();
            break;
        case 39:
            setup_mission39();
            break;
        case 40:
            setup_mission40();
            break;
        case 41:
            setup_mission41();
            break;
        case 42:
            setup_mission42();
            break;
        case 43:
            setup_mission43();
            break;
        case 44:
            setup_mission44();
            break;
        case 45:
            setup_mission45();
            break;
        case 46:
            setup_mission46();
            break;
        // Missions 49 and 50 have routines but no name or bonus from loadmissionnames, and 47 and
        // 48 have no case at all.
        case 49:
            setup_mission49();
            break;
        case 50:
            setup_mission50();
            break;
        // Mission 100 is the battle shown behind the menus, set up in mission_helpers.
        case 100:
            setup_mission100();
            break;
        // Any other number, including 0, sets nothing up and fails silently.
        default:
            break;
    }
}

// Runs the running mission's per-frame routine. It is chosen by currentmission each call, so
// changing the number switches the script from the next frame on.
void mission_runtime() {
    switch (currentmission) {
        case 1:
            mission1_runtime();
            break;
        case 2:
            mission2_runtime();
            break;
        case 3:
            mission3_runtime();
            break;
        case 4:
            mission4_runtime();
            break;
        case 5:
            mission5_runtime();
            break;
        case 6:
            mission6_runtime();
            break;
        case 7:
            mission7_runtime();
            break;
        case 8:
            mission8_runtime();
            break;
        case 9:
            mission9_runtime();
            break;
        case 10:
            mission10_runtime();
            break;
        case 11:
            mission11_runtime();
            break;
        case 12:
            mission12_runtime();
            break;
        case 13:
            mission13_runtime();
            break;
        case 14:
            mission14_runtime();
            break;
        case 15:
            mission15_runtime();
            break;
        case 16:
            mission16_runtime();
            break;
        case 17:
            mission17_runtime();
            break;
        case 18:
            mission18_runtime();
            break;
        case 19:
            mission19_runtime();
            break;
        case 20:
            mission20_runtime();
            break;
        case 21:
            mission21_runtime();
            break;
        case 22:
            mission22_runtime();
            break;
        case 23:
            mission23_runtime();
            break;
        case 24:
            mission24_runtime();
            break;
        case 25:
            mission25_runtime();
            break;
        case 26:
            mission26_runtime();
            break;
        case 27:
            mission27_runtime();
            break;
        case 28:
            mission28_runtime();
            break;
        case 29:
            mission29_runtime();
            break;
        case 30:
            mission30_runtime();
            break;
        case 31:
            mission31_runtime();
            break;
        case 32:
            mission32_runtime();
            break;
        case 33:
            mission33_runtime();
            break;
        case 34:
            mission34_runtime();
            break;
        case 35:
            mission35_runtime();
            break;
        case 36:
            mission36_runtime();
            break;
        case 37:
            mission37_runtime();
            break;
        case 38:
            mission38_runtime();
            break;
        case 39:
            mission39_runtime();
            break;
        case 40:
            mission40_runtime();
            break;
        case 41:
            mission41_runtime();
            break;
        case 42:
            mission42_runtime();
            break;
        case 43:
            mission43_runtime();
            break;
        case 44:
            mission44_runtime();
            break;
        case 45:
            mission45_runtime();
            break;
        case 46:
            mission46_runtime();
            break;
        case 49:
            mission49_runtime();
            break;
        case 50:
            mission50_runtime();
            break;
        // Mission 100's per-frame routine keeps the menu backdrop battle running.
        case 100:
            mission100_runtime();
            break;
        // Numbers with no case run no script, so the frame goes on without mission logic.
        default:
            break;
    }
}

}  // namespace game
