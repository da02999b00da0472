// What is wrong in a pilot file: only what the game itself never writes, so that every pilot the
// game left passes. A campaign with holes, or missions completed without a flight, are no problems.
#pragma once

#include <string>
#include <vector>

#include "pilot_io.h"
#include "pilot_record.h"

namespace pilot_check {

// One line a problem, each with the numbers it compares: a value outside its table, a name
// field that holds no name or a control character, a status other than 0, 1 and 2, a total that
// is not the sum of its parts, more hits than shots fired, a Tour of Duty kill or assist count
// that differs from its copy, a place's kills or assists whose count by craft type and count by
// the enemy's skill differ. pilot_io::NotAPilotFile for content of another size.
std::vector<std::string> problems(const pilot_io::Bytes& content);
// The same, with `record` already read from `content`.
std::vector<std::string> problems(const pilot_io::Bytes& content,
                                  const pilot_record::Record& record);

}  // namespace pilot_check
