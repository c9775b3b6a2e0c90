/*
 * Mirrors the records and functions of a C library so that it can be opened at run time without
 * its own header. A caller fills a configuration record, passes its address to a create function
 * in SpeechRuntime::Api and gets back an opaque handle; results come as pointers to small records.
 * Handles and results are released through the matching destroy or free function of the same
 * table. The compiler cannot check these declarations against the library, so a wrong member or
 * signature shows up only as misread memory.
 */
#pragma once

#include <QString>

#include <cstdint>

// The speech runtime's C interface, declared here for the one version that
// scripts/setup pins (sherpa-onnx 1.13.8): no header ships with the library,
// and every record below must keep that version's exact member order.
extern "C" {

// Declared but never defined: the program holds only pointers to these and cannot create, copy or
// delete them itself.
struct SherpaOnnxOfflineRecognizer;
struct SherpaOnnxOfflineStream;
struct SherpaOnnxVoiceActivityDetector;
struct SherpaOnnxLinearResampler;
struct SherpaOnnxOfflineTts;

struct SherpaOnnxFeatureConfig
{
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOfflineTransducerModelConfig
{
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

// Shared by the model families that need a single file, such as paraformer, tdnn and medasr below.
struct SherpaOnnxOneModelConfig
{
    const char* model;
};

// The one model block that speechengine.cpp fills; the paths have to stay valid until the
// recognizer is created.
struct SherpaOnnxOfflineWhisperModelConfig
{
    const char* encoder;
    const char* decoder;
    // Null when the caller names no language.
    const char* language;
    const char* task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    int32_t enable_segment_timestamps;
};

struct SherpaOnnxOfflineCanaryModelConfig
{
    const char* encoder;
    const char* decoder;
    const char* src_lang;
    const char* tgt_lang;
    int32_t use_pnc;
};

struct SherpaOnnxOfflineCohereTranscribeModelConfig
{
    const char* encoder;
    const char* decoder;
    const char* language;
    int32_t use_punct;
    int32_t use_itn;
};

struct SherpaOnnxOfflineFireRedAsrModelConfig
{
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOfflineMoonshineModelConfig
{
    const char* preprocessor;
    const char* encoder;
    const char* uncached_decoder;
    const char* cached_decoder;
    const char* merged_decoder;
};

// On a 64-bit platform the pointer and float take 12 bytes and are padded to 16, so the member
// that follows this record starts at 16.
struct SherpaOnnxOfflineLMConfig
{
    const char* model;
    float scale;
};

struct SherpaOnnxOfflineSenseVoiceModelConfig
{
    const char* model;
    const char* language;
    int32_t use_itn;
};

struct SherpaOnnxOfflineFunASRNanoModelConfig
{
    const char* encoder_adaptor;
    const char* llm;
    const char* embedding;
    const char* tokenizer;
    const char* system_prompt;
    const char* user_prompt;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* language;
    int32_t itn;
    const char* hotwords;
};

struct SherpaOnnxOfflineQwen3ASRModelConfig
{
    const char* conv_frontend;
    const char* encoder;
    const char* decoder;
    const char* tokenizer;
    int32_t max_total_len;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* hotwords;
};

// The blocks are embedded by value, so removing or reordering one, even an unused one, shifts the
// offset of each member after it.
struct SherpaOnnxOfflineModelConfig
{
    SherpaOnnxOfflineTransducerModelConfig transducer;
    SherpaOnnxOneModelConfig paraformer;
    SherpaOnnxOneModelConfig nemo_ctc;
    SherpaOnnxOfflineWhisperModelConfig whisper;
    SherpaOnnxOneModelConfig tdnn;
    // Sits outside the model blocks; for Whisper it is set next to the encoder and decoder paths.
    const char* tokens;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* telespeech_ctc;
    SherpaOnnxOfflineSenseVoiceModelConfig sense_voice;
    SherpaOnnxOfflineMoonshineModelConfig moonshine;
    SherpaOnnxOfflineFireRedAsrModelConfig fire_red_asr;
    SherpaOnnxOneModelConfig dolphin;
    SherpaOnnxOneModelConfig zipformer_ctc;
    SherpaOnnxOfflineCanaryModelConfig canary;
    SherpaOnnxOneModelConfig wenet_ctc;
    SherpaOnnxOneModelConfig omnilingual;
    SherpaOnnxOneModelConfig medasr;
    SherpaOnnxOfflineFunASRNanoModelConfig funasr_nano;
    SherpaOnnxOneModelConfig fire_red_asr_ctc;
    SherpaOnnxOfflineQwen3ASRModelConfig qwen3_asr;
    // Trailing blocks that nobody fills still count: they give the record its full size, and the
    // library would otherwise read past the caller's storage.
    SherpaOnnxOfflineCohereTranscribeModelConfig cohere_transcribe;
};

struct SherpaOnnxHomophoneReplacerConfig
{
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

// Zero the whole record before setting members, as transcribe does; otherwise the pointers of
// unused models hold garbage.
struct SherpaOnnxOfflineRecognizerConfig
{
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfig model_config;
    SherpaOnnxOfflineLMConfig lm_config;
    const char* decoding_method;
    int32_t max_active_paths;
    const char* hotwords_file;
    float hotwords_score;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    SherpaOnnxHomophoneReplacerConfig hr;
};

// Only the first member is read.
struct SherpaOnnxOfflineRecognizerResult
{
    // Owned by the result, so copy it before calling destroyResult.
    const char* text;
};

// One layout serves both detector types, silero_vad and ten_vad.
struct SherpaOnnxVadDetectorConfig
{
    const char* model;
    float threshold;
    // The durations are in seconds: 0.45 means a pause has to last 7200 samples at 16 kHz to end a
    // segment.
    float min_silence_duration;
    float min_speech_duration;
    // In samples; transcribe feeds chunks of this same size.
    int32_t window_size;
    float max_speech_duration;
};

struct SherpaOnnxVadModelConfig
{
    SherpaOnnxVadDetectorConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    SherpaOnnxVadDetectorConfig ten_vad;
};

struct SherpaOnnxSpeechSegment
{
    int32_t start;
    // Freed together with the segment by destroySegment, so it must not be kept or freed on its
    // own.
    float* samples;
    int32_t n;
};

// Returned by resample and released with resampleFree; copy the n samples before that.
struct SherpaOnnxResampleOut
{
    const float* samples;
    int32_t n;
};

// On a 64-bit platform four pointers and three floats end at byte 44, so the compiler pads and
// dict_dir starts at 48. Changing a float to another size or moving it would break that match.
struct SherpaOnnxOfflineTtsVitsModelConfig
{
    const char* model;
    const char* lexicon;
    const char* tokens;
    const char* data_dir;
    float noise_scale;
    float noise_scale_w;
    float length_scale;
    const char* dict_dir;
};

// Five pointers and two floats end at byte 48, so here dict_dir follows without padding.
struct SherpaOnnxOfflineTtsMatchaModelConfig
{
    const char* acoustic_model;
    const char* vocoder;
    const char* lexicon;
    const char* tokens;
    const char* data_dir;
    float noise_scale;
    float length_scale;
    const char* dict_dir;
};

// The single float ends at byte 36 on a 64-bit platform, and dict_dir starts at 40.
struct SherpaOnnxOfflineTtsKokoroModelConfig
{
    const char* model;
    const char* voices;
    const char* tokens;
    const char* data_dir;
    float length_scale;
    const char* dict_dir;
    const char* lexicon;
    const char* lang;
};

struct SherpaOnnxOfflineTtsKittenModelConfig
{
    const char* model;
    const char* voices;
    const char* tokens;
    const char* data_dir;
    float length_scale;
};

struct SherpaOnnxOfflineTtsZipvoiceModelConfig
{
    const char* tokens;
    const char* encoder;
    const char* decoder;
    const char* vocoder;
    const char* data_dir;
    const char* lexicon;
    float feat_scale;
    float t_shift;
    float target_rms;
    float guidance_scale;
};

struct SherpaOnnxOfflineTtsPocketModelConfig
{
    const char* lm_flow;
    const char* lm_main;
    const char* encoder;
    const char* decoder;
    const char* text_conditioner;
    const char* vocab_json;
    const char* token_scores_json;
    int32_t voice_embedding_cache_capacity;
};

// Pointers only, so there is no padding: seven of them take 56 bytes on a 64-bit platform.
struct SherpaOnnxOfflineTtsSupertonicModelConfig
{
    const char* duration_predictor;
    const char* text_encoder;
    const char* vector_estimator;
    const char* vocoder;
    const char* tts_json;
    const char* unicode_indexer;
    const char* voice_style;
};

struct SherpaOnnxOfflineTtsModelConfig
{
    SherpaOnnxOfflineTtsVitsModelConfig vits;
    // These shared settings stand between the vits block and the other model blocks; grouping the
    // blocks together would break the layout.
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    SherpaOnnxOfflineTtsMatchaModelConfig matcha;
    SherpaOnnxOfflineTtsKokoroModelConfig kokoro;
    SherpaOnnxOfflineTtsKittenModelConfig kitten;
    SherpaOnnxOfflineTtsZipvoiceModelConfig zipvoice;
    SherpaOnnxOfflineTtsPocketModelConfig pocket;
    SherpaOnnxOfflineTtsSupertonicModelConfig supertonic;
};

struct SherpaOnnxOfflineTtsConfig
{
    SherpaOnnxOfflineTtsModelConfig model;
    const char* rule_fsts;
    int32_t max_num_sentences;
    const char* rule_fars;
    float silence_scale;
};

// Returned by generate and released with destroyAudio, which also ends the life of samples.
struct SherpaOnnxGeneratedAudio
{
    const float* samples;
    int32_t n;
    // Take the playback rate from here, not from the 16 kHz used for recognition.
    int32_t sample_rate;
};

struct SherpaOnnxGenerationConfig
{
    float silence_scale;
    float speed;
    int32_t sid;
    const float* reference_audio;
    // Counts the floats at reference_audio; the rate of those samples is given separately below.
    int32_t reference_audio_len;
    int32_t reference_sample_rate;
    const char* reference_text;
    int32_t num_steps;
    const char* extra;
};

// samples is borrowed from the runtime, and arg is the pointer passed as the last argument of
// generate.
typedef int32_t (*SherpaOnnxProgressCallback)(const float* samples, int32_t n, float progress, void* arg);

} // extern "C"

// The runtime library, loaded at most once per process from the bundle's
// Frameworks folder and never unloaded: the runtime does not survive being
// unloaded and loaded again.
namespace SpeechRuntime {

// When api() returns this table every member is set, so calls need no null test. The signatures
// have to match the library exactly, since the lookup by name does not compare types.
struct Api
{
    const SherpaOnnxOfflineRecognizer* (*createRecognizer)(const SherpaOnnxOfflineRecognizerConfig*);
    void (*destroyRecognizer)(const SherpaOnnxOfflineRecognizer*);
    const SherpaOnnxOfflineStream* (*createStream)(const SherpaOnnxOfflineRecognizer*);
    void (*destroyStream)(const SherpaOnnxOfflineStream*);
    // Takes the rate and then the samples with their count. detectorAccept has no rate argument
    // because the detector's rate is fixed in its configuration.
    void (*acceptWaveform)(const SherpaOnnxOfflineStream*, int32_t, const float*, int32_t);
    void (*decode)(const SherpaOnnxOfflineRecognizer*, const SherpaOnnxOfflineStream*);
    const SherpaOnnxOfflineRecognizerResult* (*result)(const SherpaOnnxOfflineStream*);
    void (*destroyResult)(const SherpaOnnxOfflineRecognizerResult*);
    // The float is the length of the detector's audio buffer in seconds.
    const SherpaOnnxVoiceActivityDetector* (*createDetector)(const SherpaOnnxVadModelConfig*, float);
    void (*destroyDetector)(const SherpaOnnxVoiceActivityDetector*);
    void (*detectorAccept)(const SherpaOnnxVoiceActivityDetector*, const float*, int32_t);
    void (*detectorFlush)(const SherpaOnnxVoiceActivityDetector*);
    // Non-zero when no closed segment is waiting.
    int32_t (*detectorEmpty)(const SherpaOnnxVoiceActivityDetector*);
    // Leaves the segment in the queue: call detectorPop to remove it and destroySegment to free
    // the returned record.
    const SherpaOnnxSpeechSegment* (*detectorFront)(const SherpaOnnxVoiceActivityDetector*);
    void (*detectorPop)(const SherpaOnnxVoiceActivityDetector*);
    void (*destroySegment)(const SherpaOnnxSpeechSegment*);
    // The first two arguments are the input rate and the output rate, in that order.
    const SherpaOnnxLinearResampler* (*createResampler)(int32_t, int32_t, float, int32_t);
    void (*destroyResampler)(const SherpaOnnxLinearResampler*);
    // The last argument is a flush flag, set when no more input follows.
    const SherpaOnnxResampleOut* (*resample)(const SherpaOnnxLinearResampler*, const float*, int32_t, int32_t);
    void (*resampleFree)(const SherpaOnnxResampleOut*);

    // The synthesis functions are resolved together with the recognition ones, so a library that
    // lacks any of them leaves recognition unavailable too.
    const SherpaOnnxOfflineTts* (*createTts)(const SherpaOnnxOfflineTtsConfig*);
    void (*destroyTts)(const SherpaOnnxOfflineTts*);
    const SherpaOnnxGeneratedAudio* (*generate)(
        const SherpaOnnxOfflineTts*, const char*, const SherpaOnnxGenerationConfig*, SherpaOnnxProgressCallback, void*);
    void (*destroyAudio)(const SherpaOnnxGeneratedAudio*);
};

// The library file: the executable's folder + "/../Frameworks/" + its name.
QString libraryPath();

// The resolved functions, or null when the library is missing, does not load
// or lacks one of them. Safe from any thread; the first call loads, and a
// failed load prints its one warning line and is not retried in this process.
const Api* api();

} // namespace SpeechRuntime
