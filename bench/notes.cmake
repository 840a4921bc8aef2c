wexo_add_bench(bench_note_editor SOURCES bench_note_editor.cpp DEPS wexo_ui Qt6::Test)
wexo_add_bench(bench_notes_studio SOURCES bench_notes_studio.cpp DEPS wexo_ui)
