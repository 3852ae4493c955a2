#include "app/vexmor_main.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/applic.hpp"
#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/option.hpp"
#include "core/params.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"

namespace vx::app {
namespace {

using params::Parameter_Id_Type;

// An unset variable reads as the empty text, never as a missing one.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Error_Name(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

// An error that ends the program: its name and message on the error output.
int Report(const std::exception& error) {
  std::cout.flush();
  std::cerr << Product_Name << ": " << Error_Name(error) << ": " << error.what() << std::endl;
  return 1;
}

std::uint32_t Natural(std::string_view text) {
  const auto value = attrib::Read_Integer_Value(text);
  if (!value || *value < 0) throw errors::Range_Error("not a version number: \"" + std::string(text) + "\"");
  return static_cast<std::uint32_t>(*value);
}

int Start(int argc, char** argv) {
  // The greeting uses both; it comes with the rest of start-up.
  [[maybe_unused]] const std::string lang = Environment("LANG");
  [[maybe_unused]] const std::string logname = Environment("LOGNAME");

  option::Set_Arguments(argc, argv);
  applic::Applic_Record application;
  application.Initialize();

  const auto help = application.Get_Parameter(Parameter_Id_Type::HELP);
  const auto version = application.Get_Parameter(Parameter_Id_Type::VERSION);
  const auto quiet = application.Get_Parameter(Parameter_Id_Type::QUIET);
  const auto update = application.Get_Parameter(Parameter_Id_Type::UPDATE);

  if (help.Is_Set) {
    application.Help();
    return 0;
  }
  if (version.Is_Set) {
    std::cout << shared::Version().Read().Image() << std::endl;
    return 0;
  }
  if (update.Is_Set && update.Value && !update.Value->empty()) {
    // Only a check: the stored version is reloaded, never changed here.
    const Version_Record wanted = To_Version(text::Narrow(*update.Value));
    [[maybe_unused]] const bool same = wanted == shared::Version().Read();
  }
  if (!quiet.Is_Set) applic::Print_Parameters(application);
  return 0;
}

}  // namespace

Version_Record To_Version(std::string_view text) {
  try {
    Version_Record result;
    const std::size_t first_dot = text.find('.');
    const std::size_t last_dot = text.rfind('.');
    if (first_dot == std::string_view::npos) throw errors::Range_Error("no dot in \"" + std::string(text) + "\"");
    result.Release = Release_From_Letter(text.back());
    // The release letter is no dot, so the revision stretch is well formed.
    result.Revision = Natural(text.substr(last_dot + 1, text.size() - 2 - last_dot));
    const std::string_view minor =
        last_dot > first_dot ? text.substr(first_dot + 1, last_dot - first_dot - 1) : std::string_view();
    result.Minor = Natural(minor);
    return result;
  } catch (...) {
    std::cout << "Exception in To_Version when updating version." << std::endl;
    throw;
  }
}

int Run(int argc, char** argv) {
  try {
    // Inside the handlers: a working directory that no longer exists is
    // reported like any other error, not left to abort the process.
    files::Capture_Start_Directory();
    return Start(argc, argv);
  } catch (const errors::Spec_Error& error) {
    std::cout << "Specification Error" << std::endl;
    return Report(error);
  } catch (const errors::Impl_Limit& error) {
    std::cout << "Implementation Error" << std::endl;
    return Report(error);
  } catch (const std::exception& error) {
    return Report(error);
  }
}

}  // namespace vx::app
