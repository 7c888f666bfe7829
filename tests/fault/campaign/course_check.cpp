#include "tests/fault/campaign/fault_plan.h"

namespace nbrtest {

CheckReport CheckRun(const CourseModel&, const RunOutcome&, const TreeBytes&, const TreeBytes&, const TreeBytes&) {
  return {};
}

CheckReport CheckSecondRun(const CourseModel&, const RunOutcome&, const RunOutcome&, const TreeBytes&) { return {}; }

}  // namespace nbrtest
