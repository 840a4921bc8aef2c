wexo_add_bench(bench_insights SOURCES bench_insights.cpp DEPS wexo_ui)
wexo_add_bench(bench_velocity_section SOURCES bench_velocity_section.cpp DEPS wexo_ui)
