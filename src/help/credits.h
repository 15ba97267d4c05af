// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Who wrote the program, whom it is dedicated to and where they are found: change them here
// only. The header of the help window is laid out from these at creation, so names of other
// lengths still sit under their links.
namespace Credits {
// The author's name, shown under the mail link.
inline constexpr char Author[] = "Команда Tavrix";
// Stored with capitals: shown so in the hint, lower-cased for the address.
inline constexpr char Mail[] = "Team@Tavrix.Example.org";
// The home page's host, stored with capitals: caption and hint as is, lower-cased for the address.
inline constexpr char HomeHost[] = "Tavrix.Example.org";
// The month and year of writing.
inline constexpr char Written[] = "Декабрь 2026";

// The dedication: "<Dedication> <Project> <Joint> <Person>", then the line of thanks.
inline constexpr char Dedication[] = "Посвящается проекту";
inline constexpr char Project[] = "\"Tavrix\"";
inline constexpr char ProjectSite[] = "http://tavrix.example.net/";
inline constexpr char Joint[] = "и";
// In the case that continues the dedication.
inline constexpr char Person[] = "авторам Tavrix";
inline constexpr char PersonSite[] = "http://authors.example.com/";
inline constexpr char Thanks[] = "с благодарностью за главную помощь в создании программы.";
} // namespace Credits
