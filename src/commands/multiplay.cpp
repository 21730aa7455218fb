// The multiplay command group: starting, joining and stopping a network game, its players, and
// typed messages between them.
#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/net_game.h"

static int cmdStartNetGame() {
    return netStartGame();
}

// Each string argument is wrapped in a ZkStrArg for the length of the call and passed on as its
// str() text. JoinNetGame wraps both the name and the address before calling the library.
static int cmdHostNetGame(zkString* gameName) {
    const ZkStrArg name(gameName);
    return netHostGame(name.str());
}

static int cmdJoinNetGame(zkString* gameName, zkString* ipAddress) {
    const ZkStrArg name(gameName);
    const ZkStrArg address(ipAddress);
    return netJoinGame(name.str(), address.str());
}

static void cmdStopNetGame() {
    netStopGame();
}

static int cmdCreateNetPlayer(zkString* name) {
    const ZkStrArg arg(name);
    return netCreatePlayer(arg.str());
}

static void cmdDeleteNetPlayer(int player) {
    netDeletePlayer(player);
}

// Builds a new runtime string from the name the library returns for the player.
static zkString* cmdNetPlayerName(int player) {
    return zkStrMake(netPlayerName(player));
}

static int cmdNetPlayerLocal(int player) {
    return netPlayerLocal(player);
}

// Unlike the other handlers, the message text goes on as view() rather than str(). All five values
// pass through unchanged; the registration gives to_player =0 and reliable =1.
static int cmdSendNetMsg(int type, zkString* msg, int fromPlayer, int toPlayer, int reliable) {
    const ZkStrArg text(msg);
    return netSendMsg(type, text.view(), fromPlayer, toPlayer, reliable);
}

// RecvNetMsg and the four readers below take no handle. NetMsgType, NetMsgFrom, NetMsgTo and
// NetMsgData read state held by the net_game library.
static int cmdRecvNetMsg() {
    return netRecvMsg();
}

static int cmdNetMsgType() {
    return netMsgType();
}

static int cmdNetMsgFrom() {
    return netMsgFrom();
}

static int cmdNetMsgTo() {
    return netMsgTo();
}

static zkString* cmdNetMsgData() {
    return zkStrMake(netMsgData());
}

// Starts the group's network state and always returns true.
bool multiplayCreate() {
    netGroupStart();
    return true;
}

// Stops any game still running.
void multiplayDestroy() {
    netGroupStop();
}

// A leading $ marks a handler that returns a string, % one that returns an int, and no sigil a
// void one. $ parameters arrive as zkString pointers and % ones as int.
void multiplayLink(RegisterSymbolFn reg) {
    reg("%StartNetGame", ZK_ENTRY(cmdStartNetGame));
    reg("%HostNetGame$game_name", ZK_ENTRY(cmdHostNetGame));
    reg("%JoinNetGame$game_name$ip_address", ZK_ENTRY(cmdJoinNetGame));
    reg("StopNetGame", ZK_ENTRY(cmdStopNetGame));
    reg("%CreateNetPlayer$name", ZK_ENTRY(cmdCreateNetPlayer));
    reg("DeleteNetPlayer%player", ZK_ENTRY(cmdDeleteNetPlayer));
    reg("$NetPlayerName%player", ZK_ENTRY(cmdNetPlayerName));
    reg("%NetPlayerLocal%player", ZK_ENTRY(cmdNetPlayerLocal));
    reg("%SendNetMsg%type$msg%from_player%to_player=0%reliable=1", ZK_ENTRY(cmdSendNetMsg));
    reg("%RecvNetMsg", ZK_ENTRY(cmdRecvNetMsg));
    reg("%NetMsgType", ZK_ENTRY(cmdNetMsgType));
    reg("%NetMsgFrom", ZK_ENTRY(cmdNetMsgFrom));
    reg("%NetMsgTo", ZK_ENTRY(cmdNetMsgTo));
    reg("$NetMsgData", ZK_ENTRY(cmdNetMsgData));
}
