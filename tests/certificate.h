#ifndef FDPRESERVE_TESTS_CERTIFICATE_H_
#define FDPRESERVE_TESTS_CERTIFICATE_H_

#include <nlohmann/json.hpp>
#include <string>

// A checker of the JSON explanation of a run, written from the definitions
// and sharing nothing with the analysis: it reads the input file by its own
// plain rules and takes every claim of the explanation as something to
// prove. A derivation proves that a dependency X -> Y holds: every step
// gains, inside its component, only what the closure under F of its start
// gives, and starts only from what X and the steps before it give. A closed
// Z proves that it is lost: Z holds X and not Y, and no component's closure
// adds to it, and the two rows of the counterexample, where given, agree on
// exactly Z. A Z written against an earlier lost dependency's, written
// whole, is rebuilt from it, and the difference must add only what that Z
// lacks and take out only what it holds. Steps given for a lost dependency
// must derive its Z. Of the design part, where there is one, it checks what
// needs no search: a key determines its relation and no attribute can leave
// it; the cover and each projection follow from F and are minimal, and the
// cover implies F; a violation holds inside its component with no superkey
// on its left and a right side as its form needs (prime for 3NF, in no key
// listed below it, its left side part of a key listed for 1NF); a form of
// 3NF or BCNF agrees with every dependency of the projection. A lossless
// join names a component; a lossy one's tableau, rebuilt from its columns
// written once and its rows, is one row per component, 0 on that component,
// valued as the chase names its symbols, and a relation that satisfies
// every dependency with no row 0 on every attribute of the components,
// which the join of its projections holds.
namespace certificate {

// Whether the names of input stay apart once shown as JSON strings. A name
// that is not valid UTF-8 is shown as ISO-8859-2 text, and may then read
// like another name; an explanation of such an input cannot be checked.
bool namesDistinct(const std::string& input);

// Checks explanation, the JSON explanation of the input file's bytes.
// Returns the empty string when every claim holds, otherwise one line that
// names the first claim that fails. namesDistinct(input) must hold.
std::string check(const std::string& input, const nlohmann::json& explanation);

// The same for the explanation's text; text that is not JSON fails.
std::string check(const std::string& input, const std::string& explanation);

}  // namespace certificate

#endif  // FDPRESERVE_TESTS_CERTIFICATE_H_
