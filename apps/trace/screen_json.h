// The parsed view of a form text that each `show` line carries.
#pragma once

#include <string_view>

#include "form/form.h"
#include "trace_writer.h"

namespace vellmora::trace {

Json screen_json(const form::Form& form);

inline Json screen_json(std::string_view form_text) { return screen_json(form::parse(form_text)); }

}  // namespace vellmora::trace
