// The multiplay group's state over a NetSession: the game running (at most one), the host flag,
// the player records (id, name, remote) with the queue of players announced but not yet reported,
// and the current message with the system message numbers the program sees:
// 100 joined, 101 left, 102 this machine became the host, 200 the connection was lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class NetSession;

constexpr int NETMSG_JOINED = 100;
constexpr int NETMSG_LEFT = 101;
constexpr int NETMSG_HOST = 102;
constexpr int NETMSG_LOST = 200;

void netGroupStart();  // group create
void netGroupStop();   // group destroy: stops any game
bool netGameRunning();

// Raise "Multiplayer game already started" while a game runs.
int netStartGame();                        // the game dialog: 0 cancelled or failed, 1 joined, 2 created
int netHostGame(const std::string& name);  // 2, or 0
int netJoinGame(const std::string& name, const std::string& address);  // 1, or 0
// Adopts a game created or joined elsewhere (the dialog); result is what netStartGame returns.
int netAdoptGame(std::unique_ptr<NetSession> session, int result);
void netStopGame();  // closes the game and forgets every player and announcement

// Raise "Multiplayer game not started" without a game.
int netCreatePlayer(const std::string& name);  // the new id, or 0
void netDeletePlayer(int player);
int netSendMsg(int type, std::string_view msg, int from, int to, int reliable);  // 1 when taken
int netRecvMsg();  // 1 when a message became current, else 0

std::string netPlayerName(int player);  // "<all>" for 0, the name, or "<unknown>"
int netPlayerLocal(int player);         // 1 for a known player of this machine
int netMsgType();                       // 0 when there is no current message
int netMsgFrom();
int netMsgTo();
const std::string& netMsgData();

NetSession* netSession();  // the running game's session, or null (tests)
