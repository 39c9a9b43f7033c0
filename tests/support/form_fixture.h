#pragma once
// A form under test: scripted services, the form over them, a scratch folder,
// and helpers that work the form's controls as a user does while it runs.
// Each form's fixture adds what only that form has. Not a test by itself:
// mix it with ::testing::Test or ::testing::TestWithParam.

#include <functional>
#include <string>
#include <string_view>

#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "tests/support/test_files.h"

namespace quelt::testing_support {

template <class Form, class Services = testing::TScriptedServices>
class TFormFixture {
  protected:
    Services services;
    Form form{services, nullptr};
    TScratchDir dir;

    // Runs the form with `script`; a form the script leaves open is closed
    // without asking.
    int RunForm(const std::function<void()>& script) { return testing::ExecuteWith(form, script); }

    std::string Path(std::string_view name) const { return dir.File(name); }
    std::string Put(std::string_view name, std::string_view bytes) const {
        return dir.Put(name, bytes);
    }

    // What the control shows, as UTF-8.
    std::string Text(int id) const { return form.GetText(id); }

    // Puts `utf8` into edit `id` at once, as a paste over its text does.
    void Type(int id, std::string_view utf8) const { testing::SetEditText(form, id, utf8); }
    void Click(int button) const { testing::Click(form, button); }
};

}  // namespace quelt::testing_support
