// The campaign's mission names, titles and briefings and the display names
// of the multiplayer scenarios, as the objectives file holds them.
#pragma once

#include <string>

// The text of "objectives.ini": sections NEANDERTHAL, CROMAGNON and SAURIAN
// with Name1..10, Title1..10 and Text1..10 (line breaks written as
// backslash-n), and MULTIPLAYER with the sample scenarios' names.
std::string ObjectivesIni();

// The text of "missionhelp.ini": section Help with the messages that walk a
// new player through the first Cromagnon mission, Text0.. with the tick
// each is due at in Turn0.. (in the order they are shown).
std::string MissionHelpIni();

// The text of "ListServer.INI": the list server's settings of section
// BootSettings, naming the project's metaserver on 127.0.0.1.
std::string ListServerIni();

// The text of "credits.ini": sections in the order they roll, each with
// lines key=value whose values are shown (an empty value ends a section).
std::string CreditsIni();
