// The check report's notes that need more than the line the scan examines: made once both
// runs have ended, from the report as a whole, each with the fix it proposes (tried later:
// trial.h). A selection sent in two posts, a selection written as verse numbers, the same
// post copied twice.
#pragma once

#include <vector>

#include "check/repeated_posts.h"
#include "check/report.h"

namespace hvn::check {

// One selector's counted selection and his other, not counted, whose verses are none of
// its own and together make at most five: one selection sent in two posts. The fix moves
// the other's verse lines into the counted post, after its start, and takes the other
// start away.
void note_split_selections(Report& report);

// A selection line that names no verse and is all numbers (6番、14番、29番): the verses as
// the posted list numbers them to a reader, its headings and blank lines aside. The fix
// writes the verses in its place.
void note_verse_numbers(Report& report);

// The posts that are an earlier post again (`repeats`, found over senku.log as read): the
// fix takes the copy away, and the tally stays as it is.
void note_repeated_posts(Report& report, const std::vector<RepeatedPosts::Repeat>& repeats);

}  // namespace hvn::check
