// SPDX-License-Identifier: MIT
#pragma once

// What the shells' completion offers for the word being typed, from the same words the parser
// reads: the commands where a command may come, what each command takes next, and for --port
// the port numbers and devices there are.

#include <functional>
#include <span>
#include <string>
#include <vector>

// words: the command line after the program's name, the last the word under the cursor (empty
// when nothing of it is typed yet). ports: the values --port may take, asked for only when they
// are offered. The words offered start with the last word, in the order given.
std::vector<std::string> CompleteCtlWord(std::span<const std::string> words,
                                         const std::function<std::vector<std::string>()>& ports);
