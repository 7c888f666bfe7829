// A run of a long handler on the window's thread, from construction to
// destruction: the program takes no input and starts no handler, its forms
// refuse to close, a shutdown or log-off of Windows is held off with a
// reason shown to the user, and TApplication::AnswerMessages keeps the
// windows painting and answering the system.
#pragma once

#include "vcl/application.h"

namespace vcl {

class TRunScope {
 public:
  // `reason` is shown by Windows to a user who shuts down meanwhile.
  TRunScope(TForm& form, const wchar_t* reason) { Application.BeginRun(form.Handle(), reason); }
  // Drops the input that came during the run.
  ~TRunScope() { Application.EndRun(); }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;
};

}  // namespace vcl
