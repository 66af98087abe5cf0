# `docs`: regenerates the measured pictures in docs/ from this build (scripts/make-docs.sh).
# Not part of `all`: it installs gnuplot when missing and takes a minute of measuring.
add_custom_target(docs
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-docs.sh ${PROJECT_BINARY_DIR}
  USES_TERMINAL
  COMMENT "Regenerating the pictures in docs/")
add_dependencies(docs Brakmoor2_3 brakhost brak_docsignal)
if(TARGET brak_worstblock)
  add_dependencies(docs brak_worstblock)
endif()
