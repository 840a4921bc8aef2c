wexo_add_bench(bench_markdown SOURCES bench_markdown.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_note_codec SOURCES bench_note_codec.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_hostile_markdown SOURCES bench_hostile_markdown.cpp DEPS wexo_ui_kit Qt6::Test)
