# The typed-ahead runs start forty programs at a time under the sanitizers,
# most of a machine of eight processors: ctest counts them so, and the pty
# tests beside them keep to their deadlines.
set_tests_properties(Keys_Terminal.CtrlDTypedBeforeTheStartEndsTheLogin
                     Keys_Terminal.CtrlDTypedBeforeTheStartEndsTheMainMenu Keys_Terminal.AQuitTypedBeforeTheStartQuits
                     PROPERTIES PROCESSORS 6)
